#pragma once
// A file handed over by a second start of the program (a package double-clicked while
// the window runs) goes to the edition's main window, which opens it as if it had been
// dropped there. The main window's form takes it while it exists.
#include "forms/form_events.h"

#include <string>

namespace kv::forms {

// receiver takes the files handed over from now on; null: none does.
void setHandedFileReceiver(FormEvents* receiver);

// False when no window takes it (the file is then left).
bool openHandedFile(const std::string& path);

} // namespace kv::forms
