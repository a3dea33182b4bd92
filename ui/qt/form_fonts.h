#pragma once
// Fonts as the form definitions give them: a negative height is the character height in
// pixels, a positive one the cell height (character plus internal leading). The forms
// name Windows faces ("MS Sans Serif", "Tahoma", "Times", "Courier"); a machine that has
// the face draws with it, any other draws with the substitute chosen here for its widths,
// so that every text still fits the place the form gives it. When no substitute is
// installed either, fontconfig chooses. The requested family name is kept on the font.
#include <QFont>
#include <QString>
#include <QStringList>

namespace kv::ui {

enum class FontStyle { regular, bold, italic };

// height < 0: character height -height; height > 0: cell height.
QFont formFont(const QString& family, int height, FontStyle style = FontStyle::regular);

// The faces that stand in for a form family, best first; empty for a family without
// substitutes.
QStringList formFontSubstitutes(const QString& family);

} // namespace kv::ui
