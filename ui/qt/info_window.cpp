/*
 * Builds the information dialog from its description; it sets no event handlers.
 */
#include "ui/qt/info_window.h"

TForm2::TForm2(QWidget* parent)
    : kv::ui::DialogFormWindow(kv::forms::infoFormDescription(), parent) {}
