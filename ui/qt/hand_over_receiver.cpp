/*
 * Listens on the hand-over point's descriptor with a socket notifier. Each time the descriptor is
 * readable, take reads one handed path, brings the main window to the front and opens the file
 * through the forms layer.
 */
#include "ui/qt/hand_over_receiver.h"

#include "forms/handed_file.h"

namespace kv::ui {

HandOverReceiver::HandOverReceiver(QWidget& mainWindow, const std::string& guardName)
    : mainWindow_(mainWindow), point_(guardName) {
    // With a negative descriptor no notifier is made, so take is never called.
    if (point_.descriptor() < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(point_.descriptor(), QSocketNotifier::Read);
    // Because the main window is the connection's context, the connection ends when the window is
    // destroyed.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &mainWindow_,
                     [this] { take(); });
}

// In front first: a refusal's box then shows over the window it concerns.
void HandOverReceiver::take() {
    const auto path = point_.takePath();
    if (!path)
        return;
    if (mainWindow_.isMinimized())
        mainWindow_.showNormal();
    mainWindow_.raise();
    mainWindow_.activateWindow();
    forms::openHandedFile(*path);
}

} // namespace kv::ui
