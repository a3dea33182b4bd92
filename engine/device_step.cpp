#include "engine/device_table.h"
#include "engine/engine_state.h"
#include "engine/outcome_report.h"
#include "engine/selected_image.h"
#include "payload/payload_catalogue.h"

#include <algorithm>

namespace kv {
namespace {

constexpr std::string_view textUnknownCode = " Error !! ";
constexpr std::string_view textUnknownDevice = "Unknow Device";
constexpr std::uint8_t lastLowerBandVersion = 4;

void rejectUnknownCode(StatusBarControl& statusBar) {
    showVerdict(textUnknownCode, colourRed, false);
    if (engine.panelDevice > 0)
        statusBar.setPanelText(engine.panelDevice, textUnknownDevice);
    setRunOutcome(RunOutcome::unknownDevice);
}

void setPic18Limits(const DeviceRow& row, RunGeometry& geometry) {
    const std::int32_t reserved =
        row.reserved == Reserved::bootloaderSizeJ ? engine.bootloaderSizeJ : engine.bootloaderSize;
    geometry.programLimit = row.memoryTop - reserved;
    // An image reaching into the reserved area is cut at the limit, silently.
    geometry.sendLength = std::min(selectedImage.imageProgramLength, geometry.programLimit);
}

// False when the image is too big for the device (the failure has been shown).
bool setSixteenBitLimits(const DeviceRow& row, RunGeometry& geometry) {
    geometry.blockSize = sixteenBitBlockUnits * engine.bytesPerAddress;
    geometry.programLimit = row.memoryTop - geometry.blockSize / engine.bytesPerAddress;
    geometry.sendLength = selectedImage.imageProgramLength;
    if (2 * geometry.programLimit < selectedImage.imageProgramLength) {
        reportImageTooBig();
        return false;
    }
    return true;
}

} // namespace

bool applyDeviceStep(StatusBarControl& statusBar, RunGeometry& geometry) {
    engine.padLastBlock = 0;
    const DeviceRow* row = findDeviceRow(engine.DeviceCode);
    if (!row) {
        rejectUnknownCode(statusBar);
        return false;
    }
    if (row->k80Rules) {
        // These bootloaders have no known entry in the lower band: a guessed jump over
        // the reset vector could leave a device that never reaches its bootloader again.
        if (engine.BiosVersion <= lastLowerBandVersion) {
            showBiosLine();
            reportFailure(resultBootloaderTooNew);
            return false;
        }
        engine.padLastBlock = 1;
    }
    setDeviceGeometry(row->code, engine.BiosVersion);
    if (row->k80Rules)
        keepFirstResetInstruction(row->column);
    if (row->family == DeviceFamily::sixteenBit) {
        if (!setSixteenBitLimits(*row, geometry))
            return false;
    } else {
        setPic18Limits(*row, geometry);
    }
    if (selectedImage.imageProgramLength <= 1) {
        reportNoImage();
        return false;
    }
    if (engine.panelDevice > 0)
        statusBar.setPanelText(engine.panelDevice, row->foundText);
    return true;
}

} // namespace kv
