#pragma once
// The port-choice dialog.
#include <QDialog>

class TForm3 : public QDialog {
  public:
    explicit TForm3(QWidget* parent = nullptr);
};
