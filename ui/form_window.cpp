/*
 * Builds the fixed frame of a form window from its FormFrame, and converts the engine's 8-bit text
 * into Qt strings.
 */
#include "ui/form_window.h"

#include <QMenuBar>

namespace kv::ui {

QWidget* buildClientArea(QMainWindow& window, const FormFrame& frame) {
    // The title bar has a system menu, minimise and close buttons; maximise is added only when the
    // frame asks for it.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint;
    if (frame.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    window.setWindowFlags(flags);
    auto* client = new QWidget(&window);
    client->setObjectName("ClientArea");
    // The central widget has the designed size, so the window cannot grow past it.
    client->setFixedSize(frame.clientSize);
    window.setCentralWidget(client);
    window.move(frame.place);
    return client;
}

void fixWindowSize(QMainWindow& window, const FormFrame& frame) {
    // The height comes from the menu bar's size hint, so items added after this call are not
    // counted.
    const int menuHeight = window.menuBar()->sizeHint().height();
    window.setFixedSize(frame.clientSize.width(), frame.clientSize.height() + menuHeight);
}

void showRaised(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

QString fromLatin1(std::string_view text) {
    // Each byte becomes one character; passing the size means no terminator is needed and embedded
    // zero bytes are kept.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kv::ui
