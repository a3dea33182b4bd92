#pragma once
// The edition B main window.
#include <QMainWindow>

class TForm5 : public QMainWindow {
  public:
    explicit TForm5(QWidget* parent = nullptr);
};
