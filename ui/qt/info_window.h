#pragma once
// The information window TForm2, created and never shown.
#include "ui/qt/form_window.h"

class TForm2 : public kv::ui::DialogFormWindow {
  public:
    explicit TForm2(QWidget* parent = nullptr);
};
