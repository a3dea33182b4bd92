#pragma once
// An information window that is created and never shown.
#include <QDialog>

class TForm2 : public QDialog {
  public:
    explicit TForm2(QWidget* parent = nullptr);
};
