#include "ui/win32/held_values.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kv::ui::win32 {
namespace {

std::vector<HeldValues*>& waiting() {
    static std::vector<HeldValues*> holders;
    return holders;
}

} // namespace

void holdUntilShown(HeldValues& holder) {
    if (std::ranges::find(waiting(), &holder) == waiting().end())
        waiting().push_back(&holder);
}

void forgetHeldValues(HeldValues& holder) {
    std::erase(waiting(), &holder);
}

void showHeldValues() {
    // Taken first: setting a value may send messages that hold new ones.
    const std::vector<HeldValues*> holders = std::move(waiting());
    waiting().clear();
    for (HeldValues* holder : holders)
        holder->setHeldValues();
}

} // namespace kv::ui::win32
