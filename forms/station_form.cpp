/*
 * Shows a station run in one window, with one table row per COM port added on first sight and
 * tracked in rowIndex_ by COM number. Labels below the table show the totals, the log path and a
 * red operator message. Closing is refused until allowClose has been called, and until then a
 * close only stops all workers. Each supervise call forwards a pending interrupt request as a
 * stop, steps the supervisor, and once the run has ended allows the close and closes the window
 * unless a message must stay.
 */
#include "forms/station_form.h"

#include "station/station_run.h"
#include "station/station_supervisor.h"

#include <cstdio>

namespace kv::forms {
namespace {

enum StationColumn {
    columnPort,
    columnAdapter,
    columnDevice,
    columnProgress,
    columnStatus,
    columnVerdict
};

// Builds the status cell: the state's text, then ": " and the status when there is one, then a
// note while the row waits for the server.
std::string stateText(const PortRow& row) {
    std::string text(portStateText(row.state));
    if (!row.status.empty())
        text += ": " + row.status;
    if (row.awaitingServer)
        text += " (kept locally until the server is back)";
    return text;
}

} // namespace

StationForm::StationForm(WindowSurface& window, std::string_view titleText)
    : window_(window), table_(window.table("Table1")) {
    window_.setWindowCaption(std::string(titleText) + " - Station");
}

// Rows are appended in order of first sight, so the stored index is the table position; the port
// column is written only here, as "COM" and the number.
int StationForm::rowOf(int comNumber) {
    if (const auto found = rowIndex_.find(comNumber); found != rowIndex_.end())
        return found->second;
    const int row = table_.rowCount();
    table_.addRow();
    table_.setCellText(row, columnPort, "COM" + std::to_string(comNumber));
    rowIndex_[comNumber] = row;
    return row;
}

void StationForm::showRow(const PortRow& row) {
    const int index = rowOf(row.comNumber);
    table_.setCellText(index, columnAdapter, row.usbSerial);
    table_.setCellText(index, columnDevice, row.device);
    table_.setCellText(index, columnStatus, stateText(row));
    const bool programming = row.state == PortState::programming;
    // Outside programming the bar shows 0 of 100, and a total of 0 falls back to a maximum of 100;
    // for example, done 30 with total 0 shows 30 of 100.
    table_.setCellProgress(index, columnProgress, programming ? row.done : 0,
                           programming && row.total > 0 ? row.total : 100);
    if (!row.hasVerdict) {
        table_.setCellText(index, columnVerdict, "");
        // Without a verdict the cell is emptied and returns to a button-face background with black
        // text.
        table_.setCellColours(index, columnVerdict, colourBtnFace, colourBlack);
        return;
    }
    // As edition A's verdict label: white text on green for success, on red for failure.
    table_.setCellText(index, columnVerdict, row.verdict);
    table_.setCellColours(index, columnVerdict, row.success ? colourGreen : colourRed, colourWhite);
}

void StationForm::removeRow(int comNumber) {
    const auto found = rowIndex_.find(comNumber);
    if (found == rowIndex_.end())
        return;
    const int removed = found->second;
    table_.removeRow(removed);
    rowIndex_.erase(found);
    // Indices after the removed row shift down by one, keeping the map aligned with the table; for
    // example, with rows 0, 1 and 2 and row 1 removed, the old row 2 becomes 1.
    for (auto& [com, index] : rowIndex_) {
        if (index > removed)
            --index;
    }
}

void StationForm::showTotals(const StationTotals& totals) {
    window_.control("Label1").setUnicodeCaption(
        "Programmed " + std::to_string(totals.programmed) + "   Failed " +
        std::to_string(totals.failed) + "   " + perHourText(totals) + serverBacklogText(totals));
}

void StationForm::showLogPath(const std::string& path) {
    window_.control("Label2").setUnicodeCaption("Log: " + path);
}

void StationForm::showMessage(const std::string& text) {
    // Also on standard error: a message that stops the station outlives the window.
    std::fprintf(stderr, "kestrovan: %s\n", text.c_str());
    Control& line = window_.control("Label3");
    line.setUnicodeCaption(text);
    line.setFontColour(colourRed);
    line.setVisible(true);
}

void StationForm::stopAll() {
    // Only the button is disabled here; a refused close calls stopAll again, and with it the
    // handler.
    window_.control("Button1").setEnabled(false);
    if (stopHandler_)
        stopHandler_();
}

void StationForm::click(std::string_view control) {
    if (control == "Button1")
        stopAll();
}

// The workers are stopped first; the window goes when the last one has ended.
bool StationForm::closing() {
    if (closeAllowed_)
        return true;
    stopAll();
    return false;
}

// Returns true while supervisor.step(0) reports that the run goes on.
bool StationForm::supervise(StationSupervisor& supervisor) {
    if (StationInterrupts::takeRequest())
        stopAll();
    if (supervisor.step(0))
        return true;
    // The close is allowed before closeWindow is called, so closing lets this close through.
    allowClose();
    if (!supervisor.messageMustStay())
        window_.closeWindow();
    return false;
}

} // namespace kv::forms
