// soundgen: the audio signal generator's front panel.

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TApplication.h"
#include "TArtwork.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TScreenshots.h"

namespace {

const char* const Title = "Звуковой генератор Версия 5.0. Точный звук для вашего рабочего стола.";

// Qt ends the process with a trace when it cannot reach a display; say it plainly instead.
bool DisplayReachable()
{
    if (const char* Platform = std::getenv("QT_QPA_PLATFORM"); Platform && *Platform)
        return true;
    if (const char* Wayland = std::getenv("WAYLAND_DISPLAY"); Wayland && *Wayland)
        return true;
    const char* Display = std::getenv("DISPLAY");
    if (!Display || !*Display)
        return false;
    // A local X display ":N" listens on its socket; remote displays are left to Qt.
    if (Display[0] == ':') {
        const int Number = std::atoi(Display + 1);
        return QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(Number));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString ScreenshotDir;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--screenshot") == 0 && I + 1 < argc) {
            ScreenshotDir = QString::fromLocal8Bit(argv[++I]);
        } else {
            std::fprintf(stderr, "soundgen: unknown argument '%s' (usage: soundgen [--screenshot DIR])\n", argv[I]);
            return 2;
        }
    }
    if (!ScreenshotDir.isEmpty()) {
        // Pictures need no screen and no sound.
        if (!DisplayReachable())
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (!DisplayReachable()) {
        std::fprintf(stderr, "soundgen: no display to show the window on (set DISPLAY or WAYLAND_DISPLAY)\n");
        return 1;
    }

    TApplication Application(argc, argv);
    Application.SetTitle(QString::fromUtf8(Title));
    Application.setWindowIcon(TArtwork::SpeakerIcon());
    TForm1 Form1;
    TForm2 Form2(&Form1);
    Form1.SetAboutWindow(&Form2);

    if (!ScreenshotDir.isEmpty()) {
        if (!TScreenshots::Save(Form1, Form2, ScreenshotDir)) {
            std::fprintf(stderr, "soundgen: cannot write the screenshots into %s\n", qPrintable(ScreenshotDir));
            return 1;
        }
        std::printf("soundgen: screenshots in %s\n", qPrintable(QDir(ScreenshotDir).absolutePath()));
        return 0;
    }
    Form1.show();
    return Application.exec();
}
