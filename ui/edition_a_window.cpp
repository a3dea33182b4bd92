#include "ui/edition_a_window.h"

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) { setObjectName("TForm1"); }
