/*
 * Keeps one process-wide watch pointer; each WriteSpan tells it when a write begins, with the
 * port's number, and when it ends, and tells nothing while the pointer is null.
 */
#include "engine/write_watch.h"

#include "engine/engine_state.h"

namespace kv {
namespace {

WriteWatch* currentWatch = nullptr;

} // namespace

void setWriteWatch(WriteWatch* watch) {
    currentWatch = watch;
}

WriteSpan::WriteSpan() {
    if (currentWatch)
        currentWatch->writingBegins(engine.portIndex + 1);
}

WriteSpan::~WriteSpan() {
    if (currentWatch)
        currentWatch->writingEnds();
}

} // namespace kv
