/*
 * Turns the engine's reports into named events written to stream_: firmware, start, search,
 * progress, status, found and verdict. The found event is deferred: a return to the normal
 * progress state during a search marks it pending, a "Device not Found" status panel text cancels
 * it, and the next status or verdict emits it ahead of itself. Progress events go out only when
 * the whole percent or the total changes. lastWord_ keeps the latest verdict, note or status-panel
 * text, which announceVerdict sends as the run's text with duration, resends, outcome and, once
 * found, the image fields.
 */
#include "app/event_status_view.h"

#include "engine/device_table.h"
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "engine/selected_image.h"
#include "firmware_package/made_at.h"
#include "payload/payload_catalogue.h"
#include "platform/sha256.h"

#include <cstring>

namespace kv {
namespace {

constexpr std::string_view foundPrefix = "Found ";
constexpr std::string_view unknownDeviceName = "Unknow Device";
constexpr std::string_view textNotFound = "Device not Found";
constexpr char erasedTextByte = static_cast<char>(0xFF);

std::string deviceName() {
    // Unknown device codes get a fixed name; known rows give their found text minus a leading
    // "Found ".
    const DeviceRow* row = findDeviceRow(engine.DeviceCode);
    if (!row)
        return std::string(unknownDeviceName);
    std::string_view text = row->foundText;
    if (text.starts_with(foundPrefix))
        text.remove_prefix(foundPrefix.size());
    return std::string(text);
}

nlohmann::ordered_json foundFields() {
    // Board and prep are null unless the device's identity was read.
    nlohmann::ordered_json fields = {
        {"name", deviceName()},
        {"code", engine.DeviceCode},
        {"bios", engine.BiosVersion},
        {"board", engine.deviceIdentValid ? nlohmann::ordered_json(engine.deviceBoardIndex)
                                          : nlohmann::ordered_json()},
        {"prep", engine.deviceIdentValid ? nlohmann::ordered_json(engine.devicePrepCode)
                                         : nlohmann::ordered_json()}};
    if (deviceSendsRecord() && engine.idRecordComplete) {
        const char* text = engine.idText.data();
        // A first byte of erasedTextByte gives an empty string; otherwise the text runs to the
        // first NUL or to idTextSize bytes, whichever comes first.
        fields["record"] = text[0] == erasedTextByte ? std::string()
                                                     : std::string(text, strnlen(text, idTextSize));
    }
    return fields;
}

// The catalogue slot of the image selected for the run, and the digest of its program
// bytes as the frames carry them (scrambled, the bootloader's jump in place).
nlohmann::ordered_json imageFields() {
    // No selected image, or one of at most one byte, gives null.
    if (!selectedImage.imageProgramBytes || selectedImage.imageProgramLength <= 1)
        return nullptr;
    for (std::int32_t row = 0; row < catalogueRows; ++row) {
        for (std::int32_t column = 0; column < catalogueColumns; ++column) {
            const PayloadImage& slot =
                payloadCatalogue[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            // Slots are matched by pointer, not by content, so only the catalogue's own buffer is
            // found.
            if (slot.programBytes != selectedImage.imageProgramBytes)
                continue;
            return {{"column", column},
                    {"row", row},
                    {"bytes", selectedImage.imageProgramLength},
                    {"sha256", platform::sha256Hex(
                                   selectedImage.imageProgramBytes,
                                   static_cast<std::size_t>(selectedImage.imageProgramLength))}};
        }
    }
    return nullptr;
}

} // namespace

void EventStatusView::announceFirmware(const package::OpenedPackage& package) {
    stream_.write("firmware", {{"name", package.content.name},
                               {"release", package.content.release},
                               {"made_at", package::madeAtIso(package.content.madeAt)},
                               {"signer", package::keyIdText(package.signer)},
                               {"sha256", package.sha256}});
}

void EventStatusView::announceStart(std::string_view port, std::string_view editionText,
                                    std::optional<int> latencyTimerMs) {
    nlohmann::ordered_json fields = {
        {"port", port}, {"edition", editionText}, {"version", KESTROVAN_VERSION}};
    if (latencyTimerMs)
        fields["latency_timer_ms"] = *latencyTimerMs;
    stream_.write("start", fields);
}

void EventStatusView::announceVerdict(bool success, int exitStatus) {
    foundIfPending();
    const std::int64_t now = processMilliseconds();
    // A negative searchStartMs_ reports a duration of 0.
    nlohmann::ordered_json fields = {
        {"text", lastWord_},        {"success", success},
        {"exit", exitStatus},       {"duration_ms", searchStartMs_ < 0 ? 0 : now - searchStartMs_},
        {"resends", resendCount()}, {"outcome", runOutcomeName(lastRunOutcome())}};
    // The image is reported only for a run whose device was found.
    if (found_)
        fields["image"] = imageFields();
    stream_.write("verdict", std::move(fields));
}

void EventStatusView::foundIfPending() {
    if (!foundPending_)
        return;
    foundPending_ = false;
    found_ = true;
    stream_.write("found", foundFields());
}

void EventStatusView::status(std::string_view text) {
    foundIfPending();
    stream_.write("status", {{"text", text}});
}

// The windows show the verdict where they show their status (edition B in its status
// panel), so it is a status text too; marked, so that a reader that shows a verdict only
// once it is recorded (the station) can hold it back.
void EventStatusView::showVerdict(std::string_view text, Colour, bool) {
    // Recorded first, so announceVerdict reports this text unless a later note or status-panel
    // text replaces it.
    lastWord_ = text;
    foundIfPending();
    stream_.write("status", {{"text", text}, {"verdict", true}});
}

void EventStatusView::showNote(std::string_view text, Colour) {
    lastWord_ = text;
    status(text);
}

// The labels each edition's window fills from the identification line.
void EventStatusView::showBiosLine(const BiosLine& line) {
    // Edition B's window fills no labels from this line, so nothing is written for it.
    switch (activeEdition()) {
    case EditionWindow::A:
        status(line.biosText);
        if (line.showRecordText && !line.recordText.empty())
            status(line.recordText);
        break;
    case EditionWindow::C:
        if (line.identValid) {
            status(line.boardText);
            status(line.versionText);
        }
        break;
    case EditionWindow::B:
        break;
    }
}

void EventStatusView::markPlainImage(bool) {}

void EventStatusView::enterBusy() {
    // A new search clears both found flags, restarts the duration clock and zeroes the resend
    // count before announcing itself.
    searching_ = true;
    found_ = false;
    foundPending_ = false;
    searchStartMs_ = processMilliseconds();
    resetResendCount();
    stream_.write("search");
}

void EventStatusView::leaveBusy() {}

void EventStatusView::hideVerdict() {}

void EventStatusView::setPosition(int position) {
    position_ = position;
    progress();
}

void EventStatusView::setMaximum(int maximum) {
    maximum_ = maximum;
    progress();
}

void EventStatusView::setSmooth(bool) {}

// The search sets the bar back to normal when its loop ends; unless "Device not Found"
// follows at once, the device answered.
void EventStatusView::setState(ProgressState state) {
    if (state == ProgressState::normal && searching_) {
        searching_ = false;
        foundPending_ = true;
    }
}

void EventStatusView::progress() {
    if (maximum_ <= 0)
        return;
    // The product is widened to long long before dividing; position 37 of 200 gives 18, and the
    // next event waits for 19 or a new total.
    const int percent = static_cast<int>(static_cast<long long>(position_) * 100 / maximum_);
    if (percent == sentPercent_ && maximum_ == sentTotal_)
        return;
    sentPercent_ = percent;
    sentTotal_ = maximum_;
    stream_.write("progress", {{"done", position_}, {"total", maximum_}});
}

void EventStatusView::setPanelText(int panel, std::string_view text) {
    // The port panel and blank texts (empty or a single space) are never sent.
    if (panel == engine.panelPort || text.empty() || text == " ")
        return;
    // Only this exact text on the status panel cancels a pending found.
    if (panel == engine.panelStatus && text == textNotFound)
        foundPending_ = false;
    if (panel == engine.panelStatus)
        lastWord_ = text;
    status(text);
}

void EventStatusView::repaint() {}

} // namespace kv
