#include "app/console_status_view.h"

#include "engine/engine_state.h"

#include <algorithm>

namespace kv {
namespace {

constexpr int barWidth = 30;

// The engine's texts keep their blanks for the windows; a log line reads better without.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

ConsoleStatusView::ConsoleStatusView(std::FILE* out, bool liveLine, int panelCount)
    : out_(out), liveLine_(liveLine), panels_(static_cast<std::size_t>(panelCount)) {}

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
    const int filled = maximum_ > 0 ? std::clamp(position_ * barWidth / maximum_, 0, barWidth) : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(barWidth - filled), '.');
    std::fprintf(out_, "\r[%s] %-60.60s\033[K", bar.c_str(), lastText_.c_str());
    std::fflush(out_);
    lineOpen_ = true;
}

void ConsoleStatusView::showVerdict(std::string_view text, Colour, bool) {
    verdict_ = trimmed(text);
    finish();
    std::fprintf(out_, "%s\n", verdict_.c_str());
    std::fflush(out_);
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
    if (liveLine_ && lineOpen_)
        drawLiveLine();
}

void ConsoleStatusView::setMaximum(int maximum) { maximum_ = maximum; }

void ConsoleStatusView::setSmooth(bool) {}

void ConsoleStatusView::setState(ProgressState) {}

void ConsoleStatusView::setPanelText(int panel, std::string_view text) {
    // The port is named on the command line; repeating it as a status says nothing.
    if (panel < 0 || panel >= static_cast<int>(panels_.size()) || panel == engine.panelPort)
        return;
    auto& current = panels_[static_cast<std::size_t>(panel)];
    if (current == text)
        return;
    current = text;
    show(trimmed(text));
}

void ConsoleStatusView::repaint() {}

void ConsoleStatusView::endWithFinalText() {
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
