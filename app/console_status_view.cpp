/*
 * Writes the engine's reports to a stdio stream, either as one redrawn line or as one line per
 * changed text. Every status path goes through show, which drops empty and repeated texts; in
 * plain mode it prints the text, in live mode it redraws the bar line from the progress fields.
 * Progress calls redraw only once a status has opened the live line, and setMaximum restarts the
 * clock the rate is measured from. finish closes an open live line with a newline, and showVerdict
 * and endWithFinalText call it before printing so the verdict never lands inside the bar line.
 */
#include "app/console_status_view.h"

#include "app/trimmed_text.h"
#include "engine/engine_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {
namespace {

constexpr int barWidth = 30;
// While the image is written the figures take room from the bar.
constexpr int figuresBarWidth = 16;
// The live line stays within a common terminal's width, so that it redraws in place.
constexpr int lineWidth = 79;

} // namespace

// clock_ is initialised before phaseStart_ reads it only because it is declared first in the
// class; an empty clock falls back to the steady clock.
ConsoleStatusView::ConsoleStatusView(std::FILE* out, bool liveLine, int panelCount,
                                     std::function<Clock::time_point()> clock)
    : out_(out), liveLine_(liveLine), panels_(static_cast<std::size_t>(panelCount)),
      clock_(clock ? std::move(clock) : [] { return Clock::now(); }), phaseStart_(clock_()) {}

void ConsoleStatusView::show(const std::string& text) {
    if (text.empty() || text == lastText_)
        return;
    lastText_ = text;
    if (liveLine_) {
        drawLiveLine();
        return;
    }
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void ConsoleStatusView::drawLiveLine() {
    // A search counts its tries down on the windows' bars; here the bar fills up from
    // empty, and a search that has not tried yet leaves it empty.
    const bool searching = state_ == ProgressState::paused;
    const std::string figures = searching ? std::string() : transferFigures();
    const int width = figures.empty() ? barWidth : figuresBarWidth;
    // A search counts down: maximum 10 at position 7 gives done 3, filling 9 of the 30 cells;
    // otherwise position 50 of 100 with figures fills 8 of 16.
    const int done = searching && position_ > 0 ? maximum_ - position_ : position_;
    const int filled = maximum_ > 0 && (!searching || position_ > 0)
                           ? std::clamp(done * width / maximum_, 0, width)
                           : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '.');
    // The 3 is the two brackets and the space after the bar; without figures the status gets 79 -
    // 30 - 3 = 46 columns, padded or cut by %-*.*s, and \033[K clears what a longer earlier line
    // left behind.
    const int textWidth = std::max(0, lineWidth - width - 3 - static_cast<int>(figures.size()));
    std::fprintf(out_, "\r[%s] %s%-*.*s\033[K", bar.c_str(), figures.c_str(), textWidth, textWidth,
                 lastText_.c_str());
    std::fflush(out_);
    lineOpen_ = true;
}

std::string ConsoleStatusView::transferFigures() const {
    if (bytesPerStep_ <= 0 || maximum_ <= 0)
        return {};
    // Example: maximum 200 steps of 64 bytes gives a total of 12800; position 50 gives 3200 sent,
    // shown as 25%.
    const long long total = static_cast<long long>(maximum_) * bytesPerStep_;
    const long long sent = std::clamp(static_cast<long long>(position_) * bytesPerStep_, 0LL, total);
    char text[96];
    int length = std::snprintf(text, sizeof text, "%3lld%% %lld/%lld bytes ", sent * 100 / total,
                               sent, total);
    const double seconds = std::chrono::duration<double>(clock_() - phaseStart_).count();
    // The rate and time left appear only once bytes are sent and time has passed, so neither
    // division is by zero.
    if (sent > 0 && seconds > 0) {
        const double bytesPerSecond = static_cast<double>(sent) / seconds;
        const long long secondsLeft =
            std::llround(static_cast<double>(total - sent) / bytesPerSecond);
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                                "%.1f kB/s %lld s left ", bytesPerSecond / 1000.0, secondsLeft);
    }
    // snprintf returns the length it wanted, so the result is cut to what the buffer holds.
    return std::string(text, static_cast<std::size_t>(std::min<int>(length, sizeof text - 1)));
}

void ConsoleStatusView::showVerdict(std::string_view text, Colour, bool) {
    verdict_ = trimmed(text);
    finish();
    std::fprintf(out_, "%s\n", verdict_.c_str());
    std::fflush(out_);
    // Recording the verdict as the last text keeps an identical later status from repeating it.
    lastText_ = verdict_;
}

void ConsoleStatusView::showNote(std::string_view text, Colour) { show(trimmed(text)); }

void ConsoleStatusView::showBiosLine(const BiosLine& line) {
    if (!line.biosText.empty())
        show(line.biosText);
}

void ConsoleStatusView::markPlainImage(bool) {}

void ConsoleStatusView::enterBusy() {}

void ConsoleStatusView::leaveBusy() {}

void ConsoleStatusView::hideVerdict() {}

void ConsoleStatusView::setPosition(int position) {
    position_ = position;
    // Before the line is open, progress alone prints nothing.
    if (liveLine_ && lineOpen_)
        drawLiveLine();
}

void ConsoleStatusView::setMaximum(int maximum) {
    maximum_ = maximum;
    phaseStart_ = clock_();
}

void ConsoleStatusView::setSmooth(bool) {}

void ConsoleStatusView::setState(ProgressState state) { state_ = state; }

void ConsoleStatusView::setBytesPerStep(int bytes) { bytesPerStep_ = bytes; }

void ConsoleStatusView::setPanelText(int panel, std::string_view text) {
    // The port is named on the command line; repeating it as a status says nothing.
    if (panel < 0 || panel >= static_cast<int>(panels_.size()) || panel == engine.panelPort)
        return;
    auto& current = panels_[static_cast<std::size_t>(panel)];
    // Each panel's text is printed only when it changes.
    if (current == text)
        return;
    current = text;
    show(trimmed(text));
}

void ConsoleStatusView::repaint() {}

void ConsoleStatusView::endWithFinalText() {
    // The last text is reprinted only in live mode without a verdict, where it sat on the bar line
    // that finish is about to close.
    const bool onItsOwnLine = !verdict_.empty() || !liveLine_;
    finish();
    if (!onItsOwnLine && !lastText_.empty()) {
        std::fprintf(out_, "%s\n", lastText_.c_str());
        std::fflush(out_);
    }
}

void ConsoleStatusView::finish() {
    if (lineOpen_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        lineOpen_ = false;
    }
}

} // namespace kv
