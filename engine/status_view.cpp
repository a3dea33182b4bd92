/*
 * Keeps one view per edition in a three-slot table indexed by the enum. The active edition is C,
 * then B, falling back to A even when A's slot is empty, so activeStatusView can return nullptr.
 */
#include "engine/status_view.h"

#include <array>

namespace kv {
namespace {

// One slot per edition window, indexed by EditionWindow.
std::array<StatusView*, 3> registeredViews{};

std::size_t slotOf(EditionWindow edition) {
    return static_cast<std::size_t>(edition);
}

} // namespace

void registerStatusView(EditionWindow edition, StatusView& view) {
    registeredViews[slotOf(edition)] = &view;
}

// Every slot holding this view is cleared, so a view registered for several editions leaves them
// all.
void unregisterStatusView(const StatusView& view) {
    for (StatusView*& slot : registeredViews) {
        if (slot == &view)
            slot = nullptr;
    }
}

void clearStatusViews() {
    registeredViews.fill(nullptr);
}

StatusView* statusViewOf(EditionWindow edition) {
    return registeredViews[slotOf(edition)];
}

EditionWindow activeEdition() {
    if (statusViewOf(EditionWindow::C))
        return EditionWindow::C;
    if (statusViewOf(EditionWindow::B))
        return EditionWindow::B;
    return EditionWindow::A;
}

StatusView* activeStatusView() {
    return statusViewOf(activeEdition());
}

} // namespace kv
