/*
 * Base for the edition main windows: it registers as the edition's status view when created and
 * unregisters when destroyed. A close first goes through the run tracker with the stop handler and
 * FormClose.
 */
#include "ui/edition_main_window.h"

#include "app/saved_port.h"

#include <QCloseEvent>

namespace kv::ui {

EditionMainWindow::EditionMainWindow(Edition edition, bool ownsPort, QWidget* parent)
    : QMainWindow(parent), runs_(*this, *this), edition_(edition), ownsPort_(ownsPort) {
    registerStatusView(editionWindowOf(edition), *this);
}

EditionMainWindow::~EditionMainWindow() {
    unregisterStatusView(*this);
}

void EditionMainWindow::closeEvent(QCloseEvent* event) {
    runs_.handleClose(
        *event, [this] { Button2Click(); }, [this] { FormClose(); });
}

void EditionMainWindow::FormClose() {
    // Only a window that owns the port saves it; the hidden edition A window skips this.
    if (ownsPort_)
        closePortAndSave(edition_);
}

} // namespace kv::ui
