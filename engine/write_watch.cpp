#include "engine/write_watch.h"

#include "engine/engine_state.h"

namespace kv {
namespace {

WriteWatch* currentWatch = nullptr;
// Whether the watch was told a start without its end yet, and how many chains are open.
bool writing = false;
int openChains = 0;

void endWriting() {
    if (!writing)
        return;
    writing = false;
    if (currentWatch)
        currentWatch->writingEnds();
}

} // namespace

void setWriteWatch(WriteWatch* watch) {
    currentWatch = watch;
}

WriteSpan::WriteSpan() {
    if (writing)
        return;
    writing = true;
    if (currentWatch)
        currentWatch->writingBegins(engine.portIndex + 1);
}

WriteSpan::~WriteSpan() {
    if (openChains == 0)
        endWriting();
}

WriteChain::WriteChain() {
    ++openChains;
}

WriteChain::~WriteChain() {
    if (--openChains == 0)
        endWriting();
}

} // namespace kv
