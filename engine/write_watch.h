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

// One write, told to the watch at its start and its end (every return included).
class WriteSpan {
  public:
    WriteSpan();
    ~WriteSpan();
    WriteSpan(const WriteSpan&) = delete;
    WriteSpan& operator=(const WriteSpan&) = delete;
};

} // namespace kv
