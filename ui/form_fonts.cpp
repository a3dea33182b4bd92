#include "ui/form_fonts.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace kv::ui {
namespace {

// A large reference size keeps the rounding error of the cell-to-character ratio small.
constexpr int referencePixelSize = 200;

void applyStyle(QFont& font, FontStyle style) {
    font.setBold(style == FontStyle::bold);
    font.setItalic(style == FontStyle::italic);
}

} // namespace

QFont formFont(const QString& family, int height, FontStyle style) {
    QFont font(family);
    applyStyle(font, style);
    if (height < 0) {
        font.setPixelSize(-height);
        return font;
    }
    // The cell height belongs to whatever face fontconfig substituted, so the ratio is
    // measured on the font as it will really be drawn.
    font.setPixelSize(referencePixelSize);
    const double cellPerPixel = QFontMetricsF(font).height() / referencePixelSize;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height / cellPerPixel))));
    return font;
}

} // namespace kv::ui
