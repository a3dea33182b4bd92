/*
 * Constructs the dialog with only its object name set; it adds no controls.
 */
#include "ui/info_window.h"

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName("TForm2");
}
