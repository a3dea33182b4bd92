/*
 * Holds one process-wide receiver for files handed over by a second start and forwards each file
 * to the receiver's fileDropped handler.
 */
#include "forms/handed_file.h"

namespace kv::forms {
namespace {

FormEvents* handedFileReceiver = nullptr;

} // namespace

void setHandedFileReceiver(FormEvents* receiver) {
    handedFileReceiver = receiver;
}

bool openHandedFile(const std::string& path) {
    if (!handedFileReceiver)
        return false;
    handedFileReceiver->fileDropped(path);
    return true;
}

} // namespace kv::forms
