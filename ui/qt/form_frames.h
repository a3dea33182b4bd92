#pragma once
// The form library's bevel (a lowered box around other controls) and panel (a lowered,
// single-bordered area whose colour shows and that holds controls of its own).
#include "engine/status_view.h"

#include <QFrame>

namespace kv::ui {

class Bevel : public QFrame {
  public:
    explicit Bevel(QWidget* parent);
};

class FormPanel : public QFrame {
  public:
    explicit FormPanel(QWidget* parent);

    void setColour(Colour colour);
    QColor colour() const;
};

} // namespace kv::ui
