#pragma once
// A label as the form library has it: fixed size, top-aligned text, and, unless made
// transparent, an opaque background whose colour shows. Colours are engine colour
// values. A double-click is reported through doubleClicked.
#include "engine/status_view.h"

#include <QLabel>

namespace kv::ui {

class FormLabel : public QLabel {
    Q_OBJECT

  public:
    FormLabel(const QString& caption, Qt::Alignment horizontal, QWidget* parent);

    void setTransparent(bool transparent);
    void setBackgroundColour(Colour colour);
    void setFontColour(Colour colour);
    // Horizontal alignment; the text always stays at the top.
    void setHorizontalAlignment(Qt::Alignment horizontal);

    QColor backgroundColour() const;
    QColor fontColour() const;

  signals:
    void doubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace kv::ui
