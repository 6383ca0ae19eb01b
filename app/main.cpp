// soundgen: the audio signal generator's front panel.

#include <QDir>
#include <QFileInfo>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <langinfo.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Conversions.h"
#include "TApplication.h"
#include "TArtwork.h"
#include "TEndingSignals.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TScreenFit.h"
#include "TScreenshots.h"
#include "TSoundService.h"
#include "Version.h"

namespace {

const QString Title =
    QString("Звуковой генератор Версия %1. Точный звук для вашего рабочего стола.").arg(SoundgenVersion);

const char* const Usage = R"(Usage: soundgen [--screenshot DIR] [Qt option]...
The audio signal generator's front panel.

      --screenshot DIR   save pictures of the windows into DIR and exit (needs no
                         display and no sound)
  -h, --help             show this help
      --version          show the version

Qt's own options are accepted too, among them -platform NAME, -style NAME, -display
DISPLAY and -reverse.
Exit status: 0 closed, 1 no display or a failure at start-up, 2 a bad command line.
)";

// Qt ends the process with a trace when it cannot reach a display; say it plainly instead.
// PlatformGiven: the command line names Qt's platform itself.
bool DisplayReachable(bool PlatformGiven)
{
    if (PlatformGiven)
        return true;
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

int BadCommandLine(const std::string& Why)
{
    std::fprintf(stderr, "soundgen: %s (see soundgen --help)\n", Why.c_str());
    return 2;
}

int UnknownArgument(const char* Arg) { return BadCommandLine("unknown argument " + Rtl::Quoted(Arg)); }

// Xlib writes the older window-name properties in the C library's character set; under
// the C locale our Cyrillic titles would reach them as raw UTF-8 marked as Latin-1.
void UseUtf8Characters()
{
    if (std::string_view(nl_langinfo(CODESET)) != "UTF-8")
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

int main(int argc, char** argv)
{
    // Our own options; the others are left to Qt (-platform, -style, ...), which takes out
    // of the list those that it knows.
    QString ScreenshotDir;
    bool PlatformGiven = false;
    std::vector<char*> QtArgs = {argv[0]};
    for (int I = 1; I < argc; ++I) {
        const std::string_view Arg = argv[I];
        if (Arg == "-h" || Arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (Arg == "--version") {
            std::printf("soundgen %s\n", SoundgenVersion);
            return 0;
        } else if (Arg == "--screenshot") {
            if (I + 1 == argc || *argv[I + 1] == '\0')
                return BadCommandLine("option '--screenshot' needs a folder");
            ScreenshotDir = QString::fromLocal8Bit(argv[++I]);
        } else {
            PlatformGiven = PlatformGiven || Arg == "-platform";
            QtArgs.push_back(argv[I]);
        }
    }
    int QtArgc = int(QtArgs.size());
    QtArgs.push_back(nullptr);

    if (!ScreenshotDir.isEmpty()) {
        // Pictures need no screen and no sound.
        if (!DisplayReachable(PlatformGiven))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    TSoundService::UseBuffering(TSoundService::Responsive);
    // Before Qt's and the sound output's threads start, which inherit the blocked signals.
    TEndingSignals Signals;

    if (!DisplayReachable(PlatformGiven)) {
        // A bad command line is told as such with or without a display: Qt, which knows
        // its own options, sorts them out on a screen that needs none.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const QApplication Parser(QtArgc, QtArgs.data());
        if (QtArgc > 1)
            return UnknownArgument(QtArgs[1]);
        std::fprintf(stderr, "soundgen: no display to show the window on (set DISPLAY or WAYLAND_DISPLAY)\n");
        return 1;
    }

    // What escapes start-up (a stored form that cannot be read, for example) ends the
    // program with one line rather than a trace.
    try {
        // Pictures show the panel as laid out; on a screen it fits the screen.
        const std::unique_ptr<TApplication> Made = ScreenshotDir.isEmpty()
                                                       ? TScreenFit::Make(QtArgs, QtArgc)
                                                       : std::make_unique<TApplication>(QtArgc, QtArgs.data());
        TApplication& Application = *Made;
        if (QtArgc > 1)
            return UnknownArgument(QtArgs[1]);
        UseUtf8Characters();
        // The X11 window class stays the plain name (the desktop entry's StartupWMClass);
        // the Wayland application id is the reverse-DNS id that names the desktop entry.
        TApplication::setApplicationName("soundgen");
        TApplication::setDesktopFileName(SoundgenAppId);
        Application.SetTitle(Title);
        Application.setWindowIcon(TArtwork::SpeakerIcon());
        TForm1 Form1;
        // The borderless panel shows its caption nowhere; the task bar lists it under the
        // application's title.
        Form1.setWindowTitle(Application.Title());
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
        // Pictures show the panel as laid out; a run shows it as left, when the user asked so.
        Form1.RestoreSettings();
        // From here an ending signal closes the program as its close button does: windows
        // closed (a modal box too), sound stopped by the tone generator's end, exit 0.
        // Before, it ends the program at once.
        Signals.OnEnding([&Application] {
            QMetaObject::invokeMethod(
                &Application,
                [] {
                    QApplication::closeAllWindows();
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        });
        // Forgotten before the application it posts to ends.
        const struct TForget {
            TEndingSignals& FSignals;
            ~TForget() { FSignals.OnEnding({}); }
        } Forget{Signals};
        Form1.show();
        const int Code = Application.exec();
        // The tone stopped on closing fades out before the device closes.
        TSoundService::Instance().WaitHeard();
        return Code;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "soundgen: %s\n", Error.what());
        return 1;
    }
}
