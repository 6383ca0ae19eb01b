#pragma once
// The front panel's context menu, opened with the right button on the window's bare
// background: how the tone is made and how the output plays it, and whether the panel
// comes back as it was left. Each choice is kept between runs and reaches the tone
// generator or its sound output at once; a tone that already plays keeps its sound until it
// is made or started again.

#include <QObject>
#include <QPoint>
#include <memory>

class QMenu;
class QSettings;
class QWidget;
class TToneGen;

class TPanelMenu : public QObject {
    Q_OBJECT
public:
    // Applies the stored choices to ToneGen and its output. The menu is a popup of Parent.
    TPanelMenu(TToneGen& ToneGen, QWidget* Parent);

    // Opens the menu with its top left corner at Global, a point on the screen.
    void Popup(QPoint Global);

    // «Запоминать настройки»: the panel's settings are kept on closing and come back at the
    // next start. Off unless picked.
    bool RemembersSettings() const { return FRemember; }

    // The program's settings file of the user, whichever host the panel runs in.
    static std::unique_ptr<QSettings> Stored();

private:
    struct TChoice;
    void AddChoice(const TChoice& Choice);

    TToneGen& FToneGen;
    QMenu* FMenu;
    bool FRemember = false;
};
