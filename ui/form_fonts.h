#pragma once
// Fonts as the form definitions give them: a negative height is the character height in
// pixels, a positive one the cell height (character plus internal leading). Families the
// machine lacks fall back through fontconfig; the requested family name is kept.
#include <QFont>
#include <QString>

namespace kv::ui {

enum class FontStyle { regular, bold, italic };

// height < 0: character height -height; height > 0: cell height.
QFont formFont(const QString& family, int height, FontStyle style = FontStyle::regular);

} // namespace kv::ui
