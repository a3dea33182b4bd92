#pragma once
// The version window: the identification of the images the build carries.
#include <QDialog>

class TForm4 : public QDialog {
  public:
    explicit TForm4(QWidget* parent = nullptr);
};
