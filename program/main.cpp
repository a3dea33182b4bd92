// The program's entry, on top of everything else: the modes without a window come
// first, with no window system object in existence; otherwise the windowed program.
// A build without windows links another definition of startWindowedProgram.
#include "app/windowless_modes.h"
#include "ui/windowed_start.h"

int main(int argc, char** argv) {
    if (const auto exitStatus =
            kv::runWindowlessMode(argc, argv, kv::windowedProgramShowsStation()))
        return *exitStatus;
    return kv::startWindowedProgram(argc, argv);
}
