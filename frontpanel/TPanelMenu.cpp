#include "TPanelMenu.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QWidget>
#include <memory>

#include "TSoundOutput.h"
#include "TToneGen.h"

namespace {

// The program's settings file of the user, whichever host the panel runs in.
std::unique_ptr<QSettings> Stored()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "soundgen", "soundgen");
}

} // namespace

// One checkable item: its caption, its key in the settings, its value while none is stored,
// its tip, and where it takes effect.
struct TPanelMenu::TChoice {
    const char* Caption;
    const char* Key;
    bool Default;
    const char* Hint;
    bool (*Get)(const TToneGen&);
    void (*Set)(TToneGen&, bool);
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
         [](const TToneGen& T) { return T.Precise(); }, [](TToneGen& T, bool On) { T.SetPrecise(On); }},
        {"Плавные переходы", "Playback/Fading", true, nullptr, [](const TToneGen& T) { return T.Output().Fading(); },
         [](TToneGen& T, bool On) { T.Output().SetFading(On); }},
    };
    for (const TChoice& Choice : Choices)
        AddChoice(Choice);
}

void TPanelMenu::AddChoice(const TChoice& Choice)
{
    const bool On = Stored()->value(Choice.Key, Choice.Default).toBool();
    // A choice the component already holds is left alone: its setter would mark the tone as
    // changed and have the first start make its image anew for nothing.
    if (Choice.Get(FToneGen) != On)
        Choice.Set(FToneGen, On);
    QAction* Item = FMenu->addAction(QString::fromUtf8(Choice.Caption));
    if (Choice.Hint)
        Item->setToolTip(QString::fromUtf8(Choice.Hint));
    Item->setCheckable(true);
    Item->setChecked(On);
    connect(Item, &QAction::toggled, this, [this, &Choice](bool Checked) {
        Choice.Set(FToneGen, Checked);
        Stored()->setValue(Choice.Key, Checked);
    });
}

void TPanelMenu::Popup(QPoint Global) { FMenu->popup(Global); }
