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
// and where it takes effect.
struct TPanelMenu::TChoice {
    const char* Caption;
    const char* Key;
    bool Default;
    bool (*Get)(const TToneGen&);
    void (*Set)(TToneGen&, bool);
};

TPanelMenu::TPanelMenu(TToneGen& ToneGen, QWidget* Parent) : QObject(Parent), FToneGen(ToneGen), FMenu(new QMenu(Parent))
{
    FMenu->setObjectName("PanelMenu");
    static const TChoice Choices[] = {
        {"Точный синтез", "Synthesis/Precise", false, [](const TToneGen& T) { return T.Precise(); },
         [](TToneGen& T, bool On) { T.SetPrecise(On); }},
        {"Плавные переходы", "Playback/Fading", true, [](const TToneGen& T) { return T.Output().Fading(); },
         [](TToneGen& T, bool On) { T.Output().SetFading(On); }},
    };
    for (const TChoice& Choice : Choices)
        AddChoice(Choice);
}

void TPanelMenu::AddChoice(const TChoice& Choice)
{
    const bool On = Stored()->value(Choice.Key, Choice.Default).toBool();
    // Only a stored change touches the component: a default panel starts as it always did.
    if (Choice.Get(FToneGen) != On)
        Choice.Set(FToneGen, On);
    QAction* Item = FMenu->addAction(QString::fromUtf8(Choice.Caption));
    Item->setCheckable(true);
    Item->setChecked(On);
    connect(Item, &QAction::toggled, this, [this, &Choice](bool Checked) {
        Choice.Set(FToneGen, Checked);
        Stored()->setValue(Choice.Key, Checked);
    });
}

void TPanelMenu::Popup(QPoint Global) { FMenu->popup(Global); }
