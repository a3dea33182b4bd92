#pragma once
// The edition C main window.
#include <QMainWindow>

class TForm6 : public QMainWindow {
  public:
    explicit TForm6(QWidget* parent = nullptr);
};
