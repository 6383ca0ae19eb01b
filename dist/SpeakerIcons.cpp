// Draws the program's loudspeaker icon into a hicolor theme tree at the usual sizes, from
// the same artwork the window uses: speaker-icons DIR NAME writes DIR/SIZExSIZE/apps/NAME.png.

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "TArtwork.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: speaker-icons DIR NAME\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication Application(argc, argv);
    const QString Root = QString::fromLocal8Bit(argv[1]);
    const QString Name = QString::fromLocal8Bit(argv[2]);
    for (const int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString Folder = QString("%1/%2x%2/apps").arg(Root).arg(Size);
        if (!QDir().mkpath(Folder) || !TArtwork::SpeakerImage(Size).save(Folder + "/" + Name + ".png")) {
            std::fprintf(stderr, "speaker-icons: cannot write %s\n", qPrintable(Folder));
            return 1;
        }
    }
    return 0;
}
