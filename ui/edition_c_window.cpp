#include "ui/edition_c_window.h"

TForm6::TForm6(QWidget* parent) : QMainWindow(parent) { setObjectName("TForm6"); }
