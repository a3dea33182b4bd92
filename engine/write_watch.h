#pragma once
// Who is told that a device is being written: from just before the first frame of the
// image goes out until its verdict has been shown. A front-end sets one watch (a hold
// on the system, or an event for the station that holds it); with none set nothing is
// told.
namespace kv {

class WriteWatch {
  public:
    virtual ~WriteWatch() = default;
    // comNumber: the port being written (portIndex + 1).
    virtual void writingBegins(int comNumber) = 0;
    virtual void writingEnds() = 0;
};

void setWriteWatch(WriteWatch* watch);

// One write, told to the watch at its start and its end (every return included); inside
// a WriteChain its end waits for the chain's.
class WriteSpan {
  public:
    WriteSpan();
    ~WriteSpan();
    WriteSpan(const WriteSpan&) = delete;
    WriteSpan& operator=(const WriteSpan&) = delete;
};

// The images of a chain written in one press are one write: the system must not be let go
// between them, while the device restarts for the next image. The watch is told the end
// once the chain is over, however it ended.
class WriteChain {
  public:
    WriteChain();
    ~WriteChain();
    WriteChain(const WriteChain&) = delete;
    WriteChain& operator=(const WriteChain&) = delete;
};

} // namespace kv
