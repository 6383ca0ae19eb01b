/*
 * Holds the signals window's content as two constant tables, the kinds with their page rows and
 * the rows shared below them, and derives the vertical layout from both. Each table is a
 * function-local static, built on the first call and not changed afterwards, so references into it
 * stay valid while the program runs. Row searches both tables by control name. PageHeight and
 * NoteTop add up row heights, and the header's face, strip and window sizes follow from them, so a
 * taller tallest page or another shared row makes the window taller.
 */
#include "TSignalsLayout.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace {

using TRow = TSignalsLayout::TRow;

// Several refusal texts below write 96000 out, so they have to change together with this number.
constexpr double Highest = 96000; // half the highest rate; the output's own half is the engine's to refuse

// Makes an entry row for a frequency that may not be left empty. The values fill TRow in the order
// its members are declared; Options stays empty, so Choice() is false and the row is 32 pixels
// high. TRow keeps bare pointers, so the arguments must outlive the table, as literals do.
TRow Hertz(const char* Caption, const char* Name, const char* Key, const char* Default, const char* Refusal)
{
    return {Caption, Name, Key, "Частота в герцах, с дробью через запятую", Default, 1, Highest, false, Refusal};
}

// Fits just the range that Hertz sets; a row with other bounds needs its own text, as the
// modulation rate with its 0.01 Hz has.
const char* const ToneRefusal = "Частота тона — от 1 до 96000 Гц.";

} // namespace

// The entries must stand in the order of TPage, because Kind() uses the page's value as an index:
// Burst has the value 4 and must be the fifth entry. Options and Stored go together by position,
// so a choice added to one needs its word at the same place in the other. Moving another choice to
// the front of a group changes the group's default. Default texts are written as a user types
// them, hence the decimal comma in 240,48.
const std::vector<TSignalsLayout::TKind>& TSignalsLayout::Kinds()
{
    // clang-format off
    static const std::vector<TKind> Table = {
        {TPage::Sweep, "Развёртка", "SweepPage", {
            {"Начальная частота, Гц", "FromEdit", "Sweep/From", "Частота в начале развёртки", "20", 1, 20000, false,
             "Частоты развёртки — от 1 до 20000 Гц."},
            {"Конечная частота, Гц", "ToEdit", "Sweep/To", "Частота в конце развёртки", "20000", 1, 20000, false,
             "Частоты развёртки — от 1 до 20000 Гц."},
            {"Время, с", "SecondsEdit", "Sweep/Seconds", "Длительность одной развёртки в секундах", "10", 0.1, 86400,
             false, "Время развёртки — от 0,1 секунды до 24 часов (86400 с)."},
            {" Закон ", "LawGroup", "Sweep/Law", "Как частота идёт от начальной к конечной", "", 0, 0, false, "", false,
             {"Экспоненциальный", "Линейный"}, {"log", "linear"}},
            {" Звучание ", "RepeatGroup", "Sweep/Repeat", "Одна развёртка или развёртки одна за другой", "", 0, 0, false,
             "", false, {"Один раз", "Повторять"}, {"false", "true"}},
        }},
        {TPage::Tone, "Тон", "TonePage", {
            Hertz("Частота, Гц", "ToneFrequencyEdit", "Signals/Tone/Frequency", "1000", ToneRefusal),
            {"Гармоники, №:дБ", "HarmonicsEdit", "Signals/Tone/Harmonics",
             "Добавленные гармоники: номер и уровень против основного тона в дБ,\nчерез точку с запятой, например 2:-40; 3:-60",
             "", 0, 0, true, "Гармоники — номер от 2 и уровень в дБ через двоеточие, через точку с запятой:\n"
             "например 2:-40; 3:-60.", true},
            {"Правый канал, Гц", "RightEdit", "Signals/Tone/Right",
             "Своя частота правого канала: биения, бинауральные тоны;\nпусто — как у левого", "", 1, Highest, true,
             "Частота правого канала — от 1 до 96000 Гц; пусто — как у левого."},
            {"Фаза правого, °", "PhaseEdit", "Signals/Tone/Phase",
             "Сдвиг фазы правого канала против левого в градусах:\nдля фазометров и фигур Лиссажу", "0", -360, 360,
             false, "Сдвиг фазы — от −360 до 360°."},
        }},
        {TPage::Modulation, "Модуляция", "ModulationPage", {
            Hertz("Частота тона, Гц", "CarrierEdit", "Signals/Modulation/Frequency", "1000", ToneRefusal),
            {" Вид ", "ModulationGroup", "Signals/Modulation/Kind", "Амплитудная или частотная модуляция тона", "", 0, 0,
             false, "", false, {"Амплитудная", "Частотная"}, {"am", "fm"}},
            {"Модуляция, Гц", "ModRateEdit", "Signals/Modulation/Rate", "Частота модулирующего тона", "100", 0.01,
             Highest, false, "Частота модуляции — от 0,01 до 96000 Гц."},
            {"Глубина АМ, %", "DepthEdit", "Signals/Modulation/Depth", "Глубина амплитудной модуляции", "50", 0, 100,
             false, "Глубина модуляции — от 0 до 100 %."},
            {"Девиация ЧМ, Гц", "DeviationEdit", "Signals/Modulation/Deviation",
             "Наибольшее отклонение частоты при частотной модуляции", "240,48", 0.01, Highest, false,
             "Девиация — от 0,01 до 96000 Гц."},
        }},
        {TPage::Pulse, "Импульсы", "PulsePage", {
            Hertz("Частота, Гц", "PulseFrequencyEdit", "Signals/Pulse/Frequency", "1000", ToneRefusal),
            {"Заполнение, %", "DutyEdit", "Signals/Pulse/Duty", "Доля периода, которую импульс занимает", "50", 1, 99,
             false, "Заполнение — от 1 до 99 % периода."},
        }},
        {TPage::Burst, "Пачка", "BurstPage", {
            Hertz("Частота, Гц", "BurstFrequencyEdit", "Signals/Burst/Frequency", "1000", ToneRefusal),
            {"Периодов в пачке", "CyclesEdit", "Signals/Burst/Cycles",
             "Сколько периодов тона звучит, целых или половин;\nпачка CEA-2010 — 6,5 периода с окном Ханна", "10",
             0.5, 100, false, "Пачка — от 0,5 до 100 периодов тона."},
            {"Повтор, периодов", "BurstPeriodEdit", "Signals/Burst/Period",
             "Через сколько периодов тона пачка начинается снова;\nпусто — звучит один раз", "100", 0.5, 1e9, true,
             "Повтор — через 0,5 периода тона и больше; пусто — пачка звучит один раз."},
            {" Окно ", "WindowGroup", "Signals/Burst/Window", "Огибающая пачки", "", 0, 0, false, "", false,
             {"Ханна", "Прямоугольное"}, {"hann", "rect"}},
        }},
        {TPage::Intermod, "Интермодуляция", "IntermodPage", {
            {" Стандарт ", "IntermodGroup", "Signals/Intermod/Standard", "Пара тонов стандарта или своя", "", 0, 0,
             false, "", false, {"SMPTE", "DIN", "CCIF", "Своя"}, {"smpte", "din", "ccif", "own"}},
            Hertz("Первый тон, Гц", "LowEdit", "Signals/Intermod/Low", "60", ToneRefusal),
            Hertz("Второй тон, Гц", "HighEdit", "Signals/Intermod/High", "7000", ToneRefusal),
            {"Отношение амплитуд", "RatioEdit", "Signals/Intermod/Ratio", "Амплитуда первого тона против второго", "4",
             0.001, 1000, false, "Отношение амплитуд — от 0,001 до 1000."},
        }},
        {TPage::Multitone, "Мультитон", "MultitonePage", {
            Hertz("Нижний тон, Гц", "MultiFromEdit", "Signals/Multitone/From", "20", ToneRefusal),
            Hertz("Верхний тон, Гц", "MultiToEdit", "Signals/Multitone/To", "20000", ToneRefusal),
            {"Число тонов", "CountEdit", "Signals/Multitone/Count", "Тоны поровну делят октавы от нижнего до верхнего",
             "31", 2, 1000, false, "Мультитон — от 2 до 1000 тонов."},
            {"Длина БПФ", "FftEdit", "Signals/Multitone/Fft",
             "Каждый тон — на своей полосе БПФ этой длины, и сигнал повторяется\nчерез столько отсчётов; пусто — без БПФ",
             "65536", 1024, 1048576, true, "Длина БПФ — от 1024 до 1048576 отсчётов; пусто — без привязки к БПФ."},
        }},
        {TPage::Noise, "Шум", "NoisePage", {
            {" Цвет ", "ColourGroup", "Signals/Noise/Colour", "Спектр шума", "", 0, 0, false, "", false,
             {"Белый", "Розовый", "Коричневый"}, {"white", "pink", "brown"}},
            {"Полоса от, Гц", "BandFromEdit", "Signals/Noise/BandFrom", "Нижний край полосы; пусто — без полосы", "", 1,
             Highest, true, "Полоса шума — от 1 до 96000 Гц; пусто — весь спектр."},
            {"Полоса до, Гц", "BandToEdit", "Signals/Noise/BandTo", "Верхний край полосы; пусто — без полосы", "", 1,
             Highest, true, "Полоса шума — от 1 до 96000 Гц; пусто — весь спектр."},
            {"Период, отсчётов", "PeriodEdit", "Signals/Noise/Period",
             "Шум повторяется точно через столько отсчётов (степень двойки);\nпусто — не повторяется", "", 1024,
             1048576, true, "Период шума — от 1024 до 1048576 отсчётов; пусто — шум не повторяется."},
        }},
        {TPage::JTest, "J-тест", "JTestPage", {},
         "Тест джиттера: тон на четверти частоты дискретизации с пиками на −3 дБFS и меандр младшего разряда "
         "на её 1/192. Уровень у него свой."},
    };
    // clang-format on
    return Table;
}

// The level's one range, −1000 to 1000, has to serve dBFS, dBu, dBV and volts alike. Two entry
// boxes and a group take 32 + 60 + 32 = 124 pixels, which NoteTop() counts.
const std::vector<TSignalsLayout::TRow>& TSignalsLayout::Shared()
{
    // clang-format off
    static const std::vector<TRow> Table = {
        {"Уровень (RMS)", "LevelEdit", "Signals/Level", "Уровень всего сигнала, RMS, в выбранных единицах", "-6",
         -1000, 1000, false, "Уровень — число в выбранных единицах."},
        {" Единицы уровня ", "UnitGroup", "Signals/Unit",
         "дБFS — против полной шкалы (синусоида полной шкалы −3,01 дБFS);\n"
         "дБu, дБV и вольты — на выходе, по калибровке", "", 0, 0, false, "", false,
         {"дБFS", "дБu", "дБV", "В"}, {"dbfs", "dbu", "dbv", "v"}},
        {"Калибровка, В (RMS)", "CalibrationEdit", "",
         "Напряжение RMS синусоиды полной шкалы на выходе:\nпо нему уровень в дБu, дБV и вольтах", "", 1e-6, 1e4, true,
         "Калибровка — напряжение RMS синусоиды полной шкалы на выходе, больше 0 В."},
    };
    // clang-format on
    return Table;
}

// Name must not be null and has to match exactly, case included. Names must be unique over both
// tables: the first match wins, shared rows before pages, and a second row of the same name could
// not be reached.
const TSignalsLayout::TRow& TSignalsLayout::Row(const char* Name)
{
    // The string_view makes this compare characters; == on two const char* would compare
    // addresses, and equal literals need not share one.
    for (const TRow& R : Shared())
        if (std::string_view(R.Name) == Name)
            return R;
    for (const TKind& K : Kinds())
        for (const TRow& R : K.Rows)
            if (std::string_view(R.Name) == Name)
                return R;
    // Reached when a caller's name and the tables disagree, for instance after a control was
    // renamed in one place only.
    throw std::invalid_argument(std::string("no row of the signals window is named ") + Name);
}

namespace {

// Height of a list of rows in pixels, 0 for an empty list. The sweep's three entry boxes and two
// groups give 3 × 32 + 2 × 60 = 216.
int Rows(const std::vector<TRow>& Rows)
{
    return std::accumulate(Rows.begin(), Rows.end(), 0, [](int Sum, const TRow& R) { return Sum + R.Height(); });
}

} // namespace

// Gives every page the height of the tallest, so the shared rows below keep their place whichever
// kind is chosen. Working it out once is enough, since the table does not change.
int TSignalsLayout::PageHeight()
{
    static const int Tallest = [] {
        int Most = 0;
        // JTest has no rows and adds 0; its note, which ends at 84 pixels, relies on the other
        // pages for its room.
        for (const TKind& K : Kinds())
            Most = std::max(Most, Rows(K.Rows));
        // The sweep is the tallest at 216, ahead of the modulation at 188, so the result is 220.
        return Most + 4;
    }();
    return Tallest;
}

// SharedTop() is 44 + 220 = 264 and the shared rows add 124, which puts the note at 388; the face
// then comes to 388 + 80 + 6 = 474 pixels and the window to 594.
int TSignalsLayout::NoteTop() { return SharedTop() + Rows(Shared()); }
