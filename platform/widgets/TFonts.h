#pragma once
// The one place where the face names of the layouts become installed fonts. The layouts
// name Windows faces ("MS Sans Serif", "Tahoma") that Linux lacks; they all map to one
// sans-serif family with Cyrillic glyphs. Sizes are character heights in pixels, so a
// layout drawn at 120 pixels per inch keeps its exact pixel sizes.

#include <QFont>
#include <QString>
#include <string_view>

class TFonts {
public:
    // The installed family that stands in for a face of the layouts.
    static QString Family(std::string_view Face);
    static QFont Font(std::string_view Face, int PixelHeight, bool Bold = false);
};
