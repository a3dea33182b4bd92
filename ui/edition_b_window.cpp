#include "ui/edition_b_window.h"

TForm5::TForm5(QWidget* parent) : QMainWindow(parent) { setObjectName("TForm5"); }
