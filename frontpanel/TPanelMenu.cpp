#include "TPanelMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "ProcessOutput.h"
#include "TDeviceOutput.h"
#include "TToneGen.h"

namespace {

// The settings file's names as QSettings takes them: the file is Application.conf in the
// folder Organisation of the user's settings.
const QString Organisation = "soundgen";
const QString Application = "soundgen";

// Where the settings file is, found without reading it: a neighbour's name, which is never
// written, tells the folder (the tests choose their own).
QString StoredFileName()
{
    const QSettings Neighbour(QSettings::NativeFormat, QSettings::UserScope, Organisation, Application + "-unused");
    return QFileInfo(Neighbour.fileName()).dir().filePath(Application + ".conf");
}

} // namespace

std::unique_ptr<QSettings> TPanelMenu::Stored()
{
    const QFileInfo File(StoredFileName());
    if (File.exists() && (!File.isFile() || File.size() > MaxStoredBytes || !File.isReadable())) {
        static bool Warned = false;
        if (!std::exchange(Warned, true))
            std::fprintf(stderr, "soundgen: %s is %s; it is left alone, and choices last for this session only\n",
                         qPrintable(File.filePath()),
                         !File.isFile()                 ? "not a regular file"
                         : File.size() > MaxStoredBytes ? "larger than a settings file can be"
                                                        : "not readable");
        // Nothing to read, and nowhere it could write.
        return std::make_unique<QSettings>(QString("/dev/null/soundgen.conf"), QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, Organisation, Application);
}

void TPanelMenu::Keep(const QString& Key, const QVariant& Value)
{
    const auto Settings = Stored();
    Settings->setValue(Key, Value);
    Settings->sync();
    if (Settings->status() != QSettings::NoError)
        QToolTip::showText(QCursor::pos(), "Настройку не удалось сохранить в файле:\n"
                                           "она действует до закрытия программы.");
}

// One checkable item: its caption, its key in the settings, its value while none is stored,
// its tip, and where it takes effect.
struct TPanelMenu::TChoice {
    const char* Caption;
    const char* Key;
    bool Default;
    const char* Hint;
    bool (*Get)(const TPanelMenu&);
    void (*Set)(TPanelMenu&, bool);
};

// Items of which one is checked, in a submenu of their own.
struct TPanelMenu::TOneOf {
    struct TItem {
        const char* Caption;
        const char* Stored;
    };
    const char* Caption;
    const char* Key;
    std::vector<TItem> Items; // the first is the default
    const char* Hint;
    void (*Set)(TPanelMenu&, int);
};

TPanelMenu::TPanelMenu(TToneGen& ToneGen, QWidget* Parent)
    : QObject(Parent), FToneGen(ToneGen), FMenu(new QMenu(Parent))
{
    FMenu->setObjectName("PanelMenu");
    FMenu->setToolTipsVisible(true);
    // The panel plays what its knob shows, clean and without dips; the classic tables are
    // kept for those who need the very samples of earlier versions, so the tip says what
    // turning them back on costs.
    static const TChoice Choices[] = {
        {"Точный синтез", "Synthesis/Precise", true,
         "Частота точно как на регуляторе, чистая синусоида,\n"
         "шаги регулятора без провалов звука.\n"
         "Выключите, только если звук должен байт в байт\n"
         "совпадать с прежними версиями. Без точного синтеза\n"
         "синусоида искажена (5000 Гц — около −20 дБ THD+N),\n"
         "частота только в целых герцах, а на каждом шаге\n"
         "регулятора звук проваливается.",
         [](const TPanelMenu& M) { return M.FToneGen.Precise(); },
         [](TPanelMenu& M, bool On) { M.FToneGen.SetPrecise(On); }},
        {"Плавные переходы", "Playback/Fading", true, nullptr,
         [](const TPanelMenu& M) { return M.FToneGen.Output().Fading(); },
         [](TPanelMenu& M, bool On) { M.FToneGen.Output().SetFading(On); }},
        // Every run starts from the layout unless the user asks otherwise.
        {"Запоминать настройки", "Panel/Remember", false,
         "Частота, уровень, форма сигнала, качество, аудиовыход,\n"
         "время звучания, панель «Дополнительно» и место окна\n"
         "вернутся при следующем запуске.",
         [](const TPanelMenu& M) { return M.FRemember; }, [](TPanelMenu& M, bool On) { M.FRemember = On; }},
        {"Логарифмическая шкала", "Panel/LogScale", false,
         "Регулятор частоты во всём диапазоне — от 20 Гц до 20 кГц\n"
         "по логарифмической шкале: пиксель — одна и та же доля октавы.",
         [](const TPanelMenu& M) { return M.FLogScale; },
         [](TPanelMenu& M, bool On) {
             M.FLogScale = On;
             emit M.LogScaleChosen(On);
         }},
    };
    for (const TChoice& Choice : Choices)
        AddChoice(Choice);

    FMenu->addSeparator();
    // Stored by the words the tonegen command takes for them.
    static const TOneOf Groups[] = {
        {"Цвет шума",
         "Signal/NoiseColour",
         {{"Белый", "white"}, {"Розовый", "pink"}, {"Коричневый", "brown"}},
         "Шум, который даёт форма сигнала «Шум». Белый — прежний шум генератора;\n"
         "розовый (−3 дБ на октаву) и коричневый (−6 дБ на октаву) заполняют\n"
         "полосу 20 Гц … 20 кГц, каждый на уровне −15 дБFS (RMS) при громкости 100.",
         [](TPanelMenu& M, int Index) { M.FNoiseColour = TNoiseColour(Index); }},
        {"Каналы стерео",
         "Signal/Route",
         {{"Оба", "both"}, {"Только левый", "left"}, {"Только правый", "right"}, {"Правый в противофазе", "inverted"}},
         "Какие каналы звучат в режиме «Стерео». Противофаза — для проверки\n"
         "полярности громкоговорителей.",
         [](TPanelMenu& M, int Index) { M.FRoute = TChannelRoute(Index); }},
    };
    for (const TOneOf& Group : Groups)
        AddOneOf(Group);

    // The outputs are asked for when the list opens: asking starts the sound driver, which
    // a panel that never plays has no need of.
    QMenu* Outputs = FMenu->addMenu("Звуковой выход");
    Outputs->setObjectName("OutputMenu");
    connect(Outputs, &QMenu::aboutToShow, this, [this, Outputs] { ShowOutputs(Outputs); });
    FChosenOutput = Stored()->value("Playback/Output").toString().toStdString();
    FOutputChecked = FChosenOutput.empty();

    FMenu->addSeparator();
    connect(FMenu->addAction("Сигналы…"), &QAction::triggered, this, &TPanelMenu::SignalsAsked);
    connect(FMenu->addAction("Развёртка…"), &QAction::triggered, this, &TPanelMenu::SweepAsked);
}

void TPanelMenu::AddChoice(const TChoice& Choice)
{
    const bool On = Stored()->value(Choice.Key, Choice.Default).toBool();
    // A choice the component already holds is left alone: its setter would mark the tone as
    // changed and have the first start make its image anew for nothing.
    if (Choice.Get(*this) != On)
        Choice.Set(*this, On);
    QAction* Item = FMenu->addAction(QString::fromUtf8(Choice.Caption));
    if (Choice.Hint)
        Item->setToolTip(QString::fromUtf8(Choice.Hint));
    Item->setCheckable(true);
    Item->setChecked(On);
    connect(Item, &QAction::toggled, this, [this, &Choice](bool Checked) {
        Choice.Set(*this, Checked);
        Keep(Choice.Key, Checked);
    });
}

void TPanelMenu::AddOneOf(const TOneOf& Group)
{
    QMenu* Sub = FMenu->addMenu(QString::fromUtf8(Group.Caption));
    Sub->menuAction()->setToolTip(QString::fromUtf8(Group.Hint));
    auto* Exclusive = new QActionGroup(Sub);
    const QString Stored = TPanelMenu::Stored()->value(Group.Key).toString();
    int Chosen = 0;
    for (int I = 0; I < int(Group.Items.size()); ++I)
        if (Stored == Group.Items[std::size_t(I)].Stored)
            Chosen = I;
    Group.Set(*this, Chosen);
    for (int I = 0; I < int(Group.Items.size()); ++I) {
        QAction* Item = Sub->addAction(QString::fromUtf8(Group.Items[std::size_t(I)].Caption));
        Item->setCheckable(true);
        Item->setChecked(I == Chosen);
        Exclusive->addAction(Item);
        connect(Item, &QAction::triggered, this, [this, &Group, I] {
            Group.Set(*this, I);
            Keep(Group.Key, Group.Items[std::size_t(I)].Stored);
            emit SignalChosen();
        });
    }
}

// The panel plays through the process's sound service; another output has no list.
TDeviceOutput* TPanelMenu::Service() const
{
    return &FToneGen.Output() == &ProcessOutput() ? &ProcessOutput() : nullptr;
}

// The outputs as the sound service lists them, the default first; checked, the one that
// plays. A chosen output that is missing is said above them.
void TPanelMenu::ShowOutputs(QMenu* Menu)
{
    Menu->clear();
    UseChosenOutput();
    if (!FOutputNote.isEmpty())
        Menu->addAction(FOutputNote)->setEnabled(false);
    const std::vector<std::string> Names = Service() ? Service()->Outputs() : std::vector<std::string>{};
    if (Names.empty()) {
        Menu->addAction("Нет звукового вывода")->setEnabled(false);
        return;
    }
    auto* Exclusive = new QActionGroup(Menu);
    const bool Found = std::find(Names.begin(), Names.end(), FChosenOutput) != Names.end();
    for (std::size_t I = 0; I < Names.size(); ++I) {
        const std::string Name = I == 0 ? std::string() : Names[I];
        QString Caption = QString::fromStdString(Names[I]);
        if (I == 0)
            Caption += " (по умолчанию)";
        QAction* Item = Menu->addAction(Caption);
        Item->setCheckable(true);
        Item->setChecked(Found ? Names[I] == FChosenOutput : I == 0);
        Exclusive->addAction(Item);
        connect(Item, &QAction::triggered, this, [this, Name] { ChooseOutput(Name); });
    }
}

void TPanelMenu::ChooseOutput(const std::string& Name)
{
    FChosenOutput = Name;
    FOutputChecked = false;
    Keep("Playback/Output", QString::fromStdString(Name));
    UseChosenOutput();
    emit OutputChosen();
}

void TPanelMenu::UseChosenOutput()
{
    TDeviceOutput* Sound = Service();
    if (FOutputChecked || !Sound)
        return;
    const std::vector<std::string> Names = Sound->Outputs();
    if (Names.empty())
        return; // no driver yet: looked for again at the next sound
    FOutputChecked = true;
    const bool Found = FChosenOutput.empty() || std::find(Names.begin(), Names.end(), FChosenOutput) != Names.end();
    Sound->UseOutput(Found ? FChosenOutput : std::string());
    FOutputNote =
        Found ? QString() : "Выхода «" + QString::fromStdString(FChosenOutput) + "» нет: звучит выход по умолчанию";
}

void TPanelMenu::Popup(QPoint Global) { FMenu->popup(Global); }
