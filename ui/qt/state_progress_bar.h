#pragma once
// A progress bar with the native control's three looks (normal green, paused yellow,
// error red) and its smooth setting: a continuous bar when smooth, else a row of blocks.
#include "engine/controls.h"

#include <QWidget>

namespace kv::ui {

class StateProgressBar : public QWidget, public ProgressControl {
  public:
    explicit StateProgressBar(QWidget* parent);

    void setPosition(int position) override;
    void setMaximum(int maximum) override;
    void setSmooth(bool smooth) override;
    void setState(ProgressState state) override;
    void setMinimum(int minimum);

    int position() const { return position_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    bool smooth() const { return smooth_; }
    ProgressState state() const { return state_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int clamped(int position) const;

    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    bool smooth_ = false;
    ProgressState state_ = ProgressState::normal;
};

} // namespace kv::ui
