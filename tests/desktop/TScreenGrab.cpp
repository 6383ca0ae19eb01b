// screen_grab FILE: saves what the desktop's screen shows now as a PNG, for a person to
// look at after a desktop test.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication Application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: screen_grab FILE\n", stderr);
        return 2;
    }
    QScreen* Screen = QGuiApplication::primaryScreen();
    return Screen && Screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
