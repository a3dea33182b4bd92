/*
 * Test doubles that keep the latest state in public fields and also log each call in order.
 * RecordingView registers itself as the status view of an edition window when constructed and
 * unregisters when destroyed. Each of its operations appends one line to calls.
 */
#include "tests/support/recording_view.h"

#include <cstdio>

namespace kv::test {
namespace {

// Six hex digits, zero-padded, so 0xff gives "0000ff".
std::string hexColour(Colour colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(colour));
    return text;
}

} // namespace

void RecordingProgress::setPosition(int value) {
    position = value;
    // positions keeps every value, repeats included.
    positions.push_back(value);
}
void RecordingProgress::setMaximum(int value) {
    maximum = value;
}
void RecordingProgress::setSmooth(bool value) {
    smooth = value;
}
void RecordingProgress::setState(ProgressState value) {
    state = value;
}

void RecordingStatusBar::setPanelText(int panel, std::string_view text) {
    // panels holds only the latest text per panel, while writes keeps each write.
    panels[panel] = std::string(text);
    writes.push_back(std::to_string(panel) + ":" + std::string(text));
}

void RecordingStatusBar::repaint() {
    ++repaints;
}

std::string RecordingStatusBar::text(int panel) const {
    const auto found = panels.find(panel);
    // An unwritten panel reads as an empty string.
    return found == panels.end() ? std::string() : found->second;
}

std::vector<std::string> RecordingStatusBar::history(int panel) const {
    // The ':' in the prefix keeps panel 1 from matching a write such as "12:text".
    const std::string prefix = std::to_string(panel) + ":";
    std::vector<std::string> texts;
    for (const std::string& write : writes) {
        if (write.starts_with(prefix))
            texts.push_back(write.substr(prefix.size()));
    }
    return texts;
}

RecordingView::RecordingView(EditionWindow edition) {
    registerStatusView(edition, *this);
}

RecordingView::~RecordingView() {
    // Unregistering before destruction keeps the engine from holding a reference to a destroyed
    // view.
    unregisterStatusView(*this);
}

void RecordingView::showVerdict(std::string_view text, Colour colour, bool success) {
    verdictText = std::string(text);
    verdictColour = colour;
    verdictSuccess = success;
    ++verdictCount;
    // A verdict clears busy without adding a "leaveBusy" line to calls.
    busy = false;
    // E.g. "verdict:Done|00ff00|1".
    calls.push_back("verdict:" + verdictText + "|" + hexColour(colour) + "|" +
                    (success ? "1" : "0"));
}

void RecordingView::showNote(std::string_view text, Colour colour) {
    noteText = std::string(text);
    noteColour = colour;
    notes.push_back(noteText);
    calls.push_back("note:" + noteText + "|" + hexColour(colour));
}

void RecordingView::showBiosLine(const BiosLine& line) {
    biosLine = line;
    ++biosLineCount;
    calls.push_back("biosLine:" + line.biosText);
}

void RecordingView::markPlainImage(bool value) {
    plain = value;
    ++plainMarks;
    calls.push_back(std::string("plain:") + (value ? "1" : "0"));
}

void RecordingView::enterBusy() {
    busy = true;
    calls.push_back("enterBusy");
}

void RecordingView::leaveBusy() {
    busy = false;
    calls.push_back("leaveBusy");
}

void RecordingView::hideVerdict() {
    ++verdictHides;
    calls.push_back("hideVerdict");
}

} // namespace kv::test
