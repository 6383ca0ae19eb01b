#pragma once
// The named colours of the panel, its layout and its artwork. Each is opaque, so it serves
// as an image's pixel and, through QColor::fromRgb, as a widget's colour alike.

#include <QRgb>

namespace Palette {

// The sixteen colours of the standard VGA palette.
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Maroon = 0xFF800000;
constexpr QRgb Green = 0xFF008000;
constexpr QRgb Olive = 0xFF808000;
constexpr QRgb Navy = 0xFF000080;
constexpr QRgb Purple = 0xFF800080;
constexpr QRgb Teal = 0xFF008080;
constexpr QRgb Silver = 0xFFC0C0C0;
constexpr QRgb Gray = 0xFF808080;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Lime = 0xFF00FF00;
constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Fuchsia = 0xFFFF00FF;
constexpr QRgb Aqua = 0xFF00FFFF;
constexpr QRgb White = 0xFFFFFFFF;

// The pale green of the entry boxes.
constexpr QRgb MoneyGreen = 0xFFC0DCC0;

} // namespace Palette
