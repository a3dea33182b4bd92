#pragma once
// The edition A main window; in editions B and C a hidden second window.
#include <QMainWindow>

class TForm1 : public QMainWindow {
  public:
    explicit TForm1(QWidget* parent = nullptr);
};
