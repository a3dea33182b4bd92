#pragma once
// What every edition main window shares in building itself from its form: the client
// area of the designed size with the menu bar above it, a fixed single border, the
// designed place, and the 8-bit texts of the engine turned into Qt text.
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <string_view>

namespace kv::ui {

struct FormFrame {
    QSize clientSize;
    QPoint place;
    bool maximiseButton = false;
};

// Makes the window's client area (its central widget) and the window flags.
QWidget* buildClientArea(QMainWindow& window, const FormFrame& frame);

// Fixes the window's size to the client area plus the menu bar; call once the menu bar
// has its items.
void fixWindowSize(QMainWindow& window, const FormFrame& frame);

QString fromLatin1(std::string_view text);

// Shows a modeless window, or, when it is open already, brings it in front of the main
// window and gives it the keyboard.
void showRaised(QWidget& window);

// Gives a control its form name (as object name) and its place in its parent.
template <typename Control> Control* placed(Control* control, const char* name, QRect place) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

} // namespace kv::ui
