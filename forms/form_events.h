#pragma once
// The events a renderer hands to a form's handlers. The renderer calls click when a
// button is pressed or a menu item chosen, doubleClick on a double-click of a label,
// shown each time the program shows the window (not when the user restores it), and
// closing when the window is asked to close (by the user or by closeWindow): true lets
// it close, false keeps it open; fileDropped when a firmware package file is dropped on
// the window (its path in UTF-8).
#include <string_view>

namespace kv::forms {

class FormEvents {
  public:
    virtual ~FormEvents() = default;

    virtual void click([[maybe_unused]] std::string_view control) {}
    virtual void doubleClick([[maybe_unused]] std::string_view control) {}
    virtual void shown() {}
    virtual bool closing() { return true; }
    virtual void fileDropped([[maybe_unused]] std::string_view path) {}
};

} // namespace kv::forms
