#include "TFonts.h"

#include <QStringList>
#include <array>

namespace {

// fonts-liberation: metric-compatible with the Windows faces and covers Cyrillic.
constexpr std::string_view SansFamily = "Liberation Sans";

constexpr std::array<std::string_view, 4> SansFaces = {"MS Sans Serif", "Tahoma", "Arial", "Microsoft Sans Serif"};

} // namespace

QString TFonts::Family(std::string_view Face)
{
    for (std::string_view Known : SansFaces)
        if (Known == Face)
            return QString::fromUtf8(SansFamily.data(), SansFamily.size());
    return QString::fromUtf8(Face.data(), static_cast<qsizetype>(Face.size()));
}

QFont TFonts::Font(std::string_view Face, int PixelHeight, bool Bold)
{
    QFont Result;
    // An unknown face still falls back to the sans family rather than to whatever the
    // desktop prefers.
    const QString Sans = QString::fromUtf8(SansFamily.data(), SansFamily.size());
    Result.setFamilies(QStringList{Family(Face), Sans});
    Result.setPixelSize(PixelHeight);
    Result.setBold(Bold);
    return Result;
}
