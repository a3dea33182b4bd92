#pragma once
// The form library's bevel (a lowered box or frame around other controls) and panel (a
// lowered area whose colour shows and that holds controls of its own). Their edges are
// drawn here, not by the style, which draws any frame as one thin line of its own.
#include "engine/status_view.h"
#include "forms/form_description.h"

#include <QFrame>

namespace kv::ui {

class Bevel : public QFrame {
  public:
    Bevel(forms::BevelShape shape, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    forms::BevelShape shape_;
};

class FormPanel : public QFrame {
  public:
    FormPanel(int loweredEdges, QWidget* parent);

    void setColour(Colour colour);
    QColor colour() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int loweredEdges_;
};

} // namespace kv::ui
