#include "TPanelMenu.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QWidget>
#include <memory>

#include "TSoundOutput.h"
#include "TToneGen.h"

std::unique_ptr<QSettings> TPanelMenu::Stored()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "soundgen", "soundgen");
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

TPanelMenu::TPanelMenu(TToneGen& ToneGen, QWidget* Parent) : QObject(Parent), FToneGen(ToneGen), FMenu(new QMenu(Parent))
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
    };
    for (const TChoice& Choice : Choices)
        AddChoice(Choice);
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
        Stored()->setValue(Choice.Key, Checked);
    });
}

void TPanelMenu::Popup(QPoint Global) { FMenu->popup(Global); }
