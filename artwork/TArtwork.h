#pragma once
// The program's pictures, painted pixel by pixel in code so that they stay crisp at their
// real size. The glyphs of the buttons are painted on one solid key colour, which the
// button takes out through the glyph's bottom-left pixel; the speaker has real alpha.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRgb>

#include "Palette.h"

class TArtwork {
public:
    // The background of every glyph, a colour no glyph uses.
    static constexpr QRgb GlyphBackground = Palette::Fuchsia;

    // The sixteen colours of the standard VGA palette, black to white.
    static const QList<QRgb>& Vga16();

    // A yellow loudspeaker with blue sound waves, 32 x 32, in VGA colours on transparency.
    static QPixmap Speaker();
    // The speaker for windows and the application: 16, 32 and 48 pixels.
    static QIcon SpeakerIcon();
    // The speaker painted at any size (the installed icons too); its shapes are laid out
    // on a 32-pixel grid, below 24 pixels on a 16-pixel one.
    static QImage SpeakerImage(int Size);

    static QPixmap AboutGlyph();    // 16 x 16, a purple book with a question mark
    static QPixmap ExtrasGlyph();   // 16 x 16, a wrench and a hammer crossed
    static QPixmap MinimizeGlyph(); // 20 x 20, an arrow down into a tray
    static QPixmap CloseGlyph();    // 16 x 16, a red disc with a white cross
    static QPixmap EntryGlyph();    // 13 x 13, a cyan arrow to the left
    static QPixmap RangeGlyph();    // 16 x 16, a lightning bolt
    static QPixmap ApplyGlyph();    // 16 x 16, a pointing hand
    static QPixmap StartGlyph();    // 16 x 16, a green triangle to the right
    static QPixmap StopGlyph();     // 16 x 16, a red square
    static QPixmap OkGlyph();       // 16 x 16, a green tick

    // A blue noise trace on black, 204 x 133, an Indexed8 image with the VGA colour
    // table; the same picture on every call.
    static QImage NoisePicture();
};
