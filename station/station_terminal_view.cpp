/*
 * Keeps the last row of each port in a map ordered by COM number and draws it one of two ways.
 * Live, refresh() rewrites the whole block of rows plus a totals line in place, moving the cursor
 * up over what it drew last, at most once per drawPeriod unless forced. Plain, each showRow()
 * prints a line only when that port's text differs from the last one printed, and totals print
 * only on a forced refresh after a change. Messages go to stderr, with the live block erased first
 * and redrawn beneath them.
 */
#include "station/station_terminal_view.h"

#include "platform/escaped_controls.h"

#include <algorithm>

namespace kv {
namespace {

constexpr int barWidth = 20;
constexpr auto drawPeriod = std::chrono::milliseconds(100);
constexpr const char* awaitingServerMark = " [kept locally until the server is back]";

std::string plainLine(const PortRow& row) {
    std::string line =
        "COM" + std::to_string(row.comNumber) + " " + std::string(portStateText(row.state));
    if (!row.device.empty())
        line += " " + escapedControls(row.device);
    // Waiting and programming rows leave out their status, so progress updates of a run print no
    // new plain lines.
    if (row.state == PortState::verdict && row.hasVerdict)
        line += ": " + escapedControls(row.verdict) + (row.success ? " (success)" : " (failure)") +
                (row.awaitingServer ? awaitingServerMark : "");
    else if (row.state != PortState::waiting && row.state != PortState::programming &&
             !row.status.empty())
        line += ": " + escapedControls(row.status);
    return line;
}

} // namespace

StationTerminalView::StationTerminalView(std::FILE* out, bool live) : out_(out), live_(live) {}

std::string StationTerminalView::rowText(const PortRow& row) {
    // The clamp keeps the bar inside its width even if done exceeds total; e.g. 45% fills
    // 45*20/100 = 9 '#' and 11 '.'.
    const int percent = std::clamp(row.percent(), 0, 100);
    const int filled = row.state == PortState::programming ? percent * barWidth / 100 : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(barWidth - filled), '.');
    // A port waiting for its next device shows its search: the terminal's row has one
    // column for both, where the windows keep the last verdict beside the status.
    const bool showVerdict =
        row.hasVerdict && row.state != PortState::programming && row.state != PortState::waiting;
    const std::string last =
        showVerdict ? row.verdict + (row.awaitingServer ? awaitingServerMark : "") : row.status;
    // Fixed widths keep the columns aligned; the device is cut to 14 characters, the last text to
    // 80, and snprintf cuts the whole row to fit 200 bytes.
    char text[200];
    std::snprintf(text, sizeof text, "%-7s %-11s %-14.14s [%s] %3d%%  %.80s",
                  ("COM" + std::to_string(row.comNumber)).c_str(),
                  std::string(portStateText(row.state)).c_str(),
                  escapedControls(row.device).c_str(), bar.c_str(),
                  row.state == PortState::programming ? percent : 0, escapedControls(last).c_str());
    return text;
}

std::string StationTerminalView::totalsText(const StationTotals& totals) {
    return "programmed " + std::to_string(totals.programmed) + ", failed " +
           std::to_string(totals.failed) + ", " + perHourText(totals) + serverBacklogText(totals);
}

void StationTerminalView::showRow(const PortRow& row) {
    rows_[row.comNumber] = row;
    if (live_) {
        dirty_ = true;
        refresh();
        return;
    }
    const std::string line = plainLine(row);
    // A new port gets an empty entry here, so its first line always prints, since a line starts
    // with "COM".
    auto& last = printed_[row.comNumber];
    if (line == last)
        return;
    last = line;
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
}

void StationTerminalView::removeRow(int comNumber) {
    rows_.erase(comNumber);
    printed_.erase(comNumber);
    if (live_) {
        dirty_ = true;
        refresh();
    } else {
        std::fprintf(out_, "COM%d left\n", comNumber);
        std::fflush(out_);
    }
}

void StationTerminalView::showTotals(const StationTotals& totals) {
    totals_ = totals;
    // Marked dirty in plain mode too, so the forced refresh at the end prints the totals once.
    dirty_ = true;
    if (live_)
        refresh();
}

void StationTerminalView::showLogPath(const std::string& path) {
    std::fprintf(out_, "log: %s\n", path.c_str());
    std::fflush(out_);
}

void StationTerminalView::showMessage(const std::string& text) {
    if (live_ && drawnLines_ > 0) {
        // Moves up over the drawn block, returns to column 0 and clears below, so the message is
        // not mixed into the rows; zeroing drawnLines_ keeps the next drawing from moving up over
        // it.
        std::fprintf(out_, "\033[%dA\r\033[J", drawnLines_);
        drawnLines_ = 0;
        dirty_ = true;
    }
    std::fprintf(stderr, "kestrovan: %s\n", escapedControls(text).c_str());
    std::fflush(stderr);
    refresh(true);
}

void StationTerminalView::refresh(bool force) {
    if (!live_) {
        if (force && dirty_) {
            std::fprintf(out_, "%s\n", totalsText(totals_).c_str());
            std::fflush(out_);
            dirty_ = false;
        }
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!dirty_ || (!force && now - lastDraw_ < drawPeriod))
        return;
    lastDraw_ = now;
    dirty_ = false;
    std::string screen;
    // Goes back to the top of the previous block; each line ends with a clear-to-end so a shorter
    // row leaves no remains of a longer one.
    if (drawnLines_ > 0)
        screen += "\033[" + std::to_string(drawnLines_) + "A\r";
    for (const auto& [com, row] : rows_)
        screen += rowText(row) + "\033[K\n";
    // The final clear removes lines left over when rows were removed since the last drawing.
    screen += totalsText(totals_) + "\033[K\n\033[J";
    drawnLines_ = static_cast<int>(rows_.size()) + 1;
    std::fputs(screen.c_str(), out_);
    std::fflush(out_);
}

} // namespace kv
