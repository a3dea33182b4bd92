#pragma once
// Values the engine changes once per frame (a progress bar's position, a status panel's
// text) wait in their controls and reach the native controls only when the windows are
// painted: every change of a native control is a request to the window system (under
// Wine several, each a round trip to the wineserver), hundreds of them a run.
namespace kv::ui::win32 {

class HeldValues {
  public:
    // Sets the values held so far on the native control.
    virtual void setHeldValues() = 0;

  protected:
    virtual ~HeldValues() = default;
};

// The holder has a value waiting; it is set at the next showHeldValues().
void holdUntilShown(HeldValues& holder);
// The holder is going away with whatever it still holds.
void forgetHeldValues(HeldValues& holder);
// Every value waiting reaches its native control: at the paced paints of an update, when
// the message loop goes idle, and before any other visible change, so a window never
// shows a newer state beside an older value.
void showHeldValues();

} // namespace kv::ui::win32
