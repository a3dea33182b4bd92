#pragma once
// The control surface over one Qt widget of a rendered form: a button, a form label, a
// panel, a bevel, an image, a progress bar, a status bar or a list. An operation that
// means nothing for the widget's kind is ignored.
#include "forms/control_surface.h"
#include "forms/form_description.h"

#include <QWidget>

namespace kv::ui {

class QtControl : public forms::Control {
  public:
    QtControl(QWidget& widget, forms::ControlKind kind) : widget_(widget), kind_(kind) {}

    QWidget& widget() const { return widget_; }
    forms::ControlKind kind() const { return kind_; }

    void setCaption(std::string_view text) override;
    void setUnicodeCaption(std::string_view text) override;
    std::string caption() const override;
    void setVisible(bool visible) override;
    bool visible() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void setColour(Colour colour) override;
    void setFontColour(Colour colour) override;
    void setFont(const forms::Font& font) override;
    void setAlignment(forms::Align align) override;
    void setFocus() override;
    void repaint() override;
    forms::Rect place() const override;
    void setPlace(forms::Rect place) override;

  private:
    void setQtCaption(const QString& caption);

    QWidget& widget_;
    forms::ControlKind kind_;
};

// A form rectangle as a Qt one, and the form's alignment as Qt's.
QRect qtRect(const forms::Rect& place);
Qt::Alignment qtAlignment(forms::Align align);

} // namespace kv::ui
