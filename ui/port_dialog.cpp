#include "ui/port_dialog.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent) { setObjectName("TForm3"); }
