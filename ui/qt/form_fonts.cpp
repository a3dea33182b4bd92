#include "ui/form_fonts.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>

namespace kv::ui {
namespace {

// A large reference size keeps the rounding error of the cell-to-character ratio small.
constexpr int referencePixelSize = 200;

// Each form family with the faces that stand in for it, best first. The forms' places
// fit their texts in the Windows faces they name, so a substitute must be no wider:
// - "MS Sans Serif" at character height 11 sets "Port :" in 25 pixels, exactly its
//   label, and "COM257" in 42, exactly the port panel's text room; Arial (Liberation
//   Sans) is a pixel or two wider, so the Arial Narrow metrics of Liberation Sans Narrow
//   stand in, then DejaVu Sans Condensed.
// - "Tahoma" is a condensed humanist sans; DejaVu Sans Condensed keeps its widths within
//   a few percent at the forms' sizes, where DejaVu Sans, fontconfig's usual choice, is
//   about a seventh wider.
// - "Times" and "Courier" have the metric-compatible Liberation Serif and Liberation Mono.
struct Substitute {
    const char* family;
    const char* face;
};
constexpr std::array<Substitute, 6> substitutes{{
    {"MS Sans Serif", "Liberation Sans Narrow"},
    {"MS Sans Serif", "DejaVu Sans Condensed"},
    {"Tahoma", "DejaVu Sans Condensed"},
    {"Tahoma", "Liberation Sans Narrow"},
    {"Times", "Liberation Serif"},
    {"Courier", "Liberation Mono"},
}};

// Qt caches a font once it is resolved, so the table goes in before the first form font
// is made; it then serves every font that names a form family, made here or not.
void installSubstitutes() {
    static const bool installed = [] {
        for (const Substitute& substitute : substitutes)
            QFont::insertSubstitution(QString::fromLatin1(substitute.family),
                                      QString::fromLatin1(substitute.face));
        return true;
    }();
    static_cast<void>(installed);
}

void applyStyle(QFont& font, FontStyle style) {
    font.setBold(style == FontStyle::bold);
    font.setItalic(style == FontStyle::italic);
}

} // namespace

QStringList formFontSubstitutes(const QString& family) {
    QStringList faces;
    for (const Substitute& substitute : substitutes) {
        if (family.compare(QLatin1String(substitute.family), Qt::CaseInsensitive) == 0)
            faces << QString::fromLatin1(substitute.face);
    }
    return faces;
}

QFont formFont(const QString& family, int height, FontStyle style) {
    installSubstitutes();
    QFont font(family);
    applyStyle(font, style);
    if (height < 0) {
        font.setPixelSize(-height);
        return font;
    }
    // The cell height belongs to whatever face stands in, so the ratio is measured on the
    // font as it will really be drawn.
    font.setPixelSize(referencePixelSize);
    const double cellPerPixel = QFontMetricsF(font).height() / referencePixelSize;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height / cellPerPixel))));
    return font;
}

} // namespace kv::ui
