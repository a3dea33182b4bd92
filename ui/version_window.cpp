#include "ui/version_window.h"

TForm4::TForm4(QWidget* parent) : QDialog(parent) { setObjectName("TForm4"); }
