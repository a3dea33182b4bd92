#include "tests/forms/fake_window.h"

#include <gtest/gtest.h>

namespace kv::test {

FakeControl::FakeControl(const forms::ControlDescription& described)
    : kind(described.kind), caption_(described.caption), visible_(described.visible),
      enabled_(described.enabled), font_(described.font.value_or(forms::Font{})),
      align_(described.align), place_(described.place) {}

void FakeStatusBar::setPanelText(int panel, std::string_view text) {
    if (panel >= 0 && static_cast<std::size_t>(panel) < texts.size())
        texts[static_cast<std::size_t>(panel)] = text;
}

FakeWindow::FakeWindow(const forms::FormDescription& form)
    : caption(form.caption), place(form.place.value_or(forms::Point{})), form_(form) {
    for (const forms::ControlDescription& control : form.controls) {
        const std::string name(control.name);
        controls_.emplace(name, std::make_unique<FakeControl>(control));
        switch (control.kind) {
        case forms::ControlKind::progressBar:
            bars_[name].smooth = control.smooth;
            break;
        case forms::ControlKind::statusBar:
            statusBars_.emplace(name, FakeStatusBar(control.panelWidths.size()));
            break;
        case forms::ControlKind::listBox:
        case forms::ControlKind::comboBox:
            lists_[name];
            break;
        case forms::ControlKind::table:
            tables_.emplace(name, FakeTable(control.columns.size()));
            break;
        default:
            break;
        }
    }
}

const forms::ControlDescription* FakeWindow::described(std::string_view name,
                                                       forms::ControlKind kind) const {
    const forms::ControlDescription* control = form_.find(name);
    if (!control || control->kind != kind) {
        ADD_FAILURE() << form_.name << " has no " << name << " of the kind asked for";
        return nullptr;
    }
    return control;
}

FakeControl& FakeWindow::control(std::string_view name) {
    const auto found = controls_.find(name);
    if (found != controls_.end())
        return *found->second;
    ADD_FAILURE() << form_.name << " has no control " << name;
    static FakeControl nowhere{forms::ControlDescription{}};
    return nowhere;
}

FakeProgress& FakeWindow::progressBar(std::string_view name) {
    static FakeProgress nowhere;
    return described(name, forms::ControlKind::progressBar) ? bars_.find(name)->second : nowhere;
}

FakeStatusBar& FakeWindow::statusBar(std::string_view name) {
    static FakeStatusBar nowhere(0);
    return described(name, forms::ControlKind::statusBar) ? statusBars_.find(name)->second
                                                          : nowhere;
}

FakeList& FakeWindow::list(std::string_view name) {
    static FakeList nowhere;
    const auto found = lists_.find(name);
    if (found != lists_.end())
        return found->second;
    ADD_FAILURE() << form_.name << " has no list " << name;
    return nowhere;
}

FakeTable& FakeWindow::table(std::string_view name) {
    static FakeTable nowhere;
    return described(name, forms::ControlKind::table) ? tables_.find(name)->second : nowhere;
}

FakeCell& FakeTable::cell(int row, int column) {
    static FakeCell nowhere;
    if (row < 0 || row >= rowCount() || column < 0 || static_cast<std::size_t>(column) >= columns) {
        ADD_FAILURE() << "no cell at row " << row << ", column " << column;
        return nowhere;
    }
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void FakeTable::removeRow(int row) {
    if (row < 0 || row >= rowCount()) {
        ADD_FAILURE() << "no row " << row << " to remove";
        return;
    }
    rows.erase(rows.begin() + row);
}

void FakeTable::setCellText(int row, int column, std::string_view text) {
    cell(row, column).text = text;
}

void FakeTable::setCellProgress(int row, int column, int position, int maximum) {
    FakeCell& at = cell(row, column);
    at.position = position;
    at.maximum = maximum;
}

void FakeTable::setCellColours(int row, int column, Colour ground, Colour text) {
    FakeCell& at = cell(row, column);
    at.ground = ground;
    at.textColour = text;
}

void FakeWindow::closeWindow() {
    ++closeRequests;
    if (!events_ || events_->closing())
        visible = false;
}

} // namespace kv::test
