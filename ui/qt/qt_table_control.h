#pragma once
// The table surface over a QTableWidget built from a table's description: text cells as
// items, a progress column's cells as smooth bars and a coloured column's as form labels
// centred in the column's font, as edition A draws its verdict.
#include "forms/control_surface.h"
#include "forms/form_description.h"

class QTableWidget;

namespace kv::ui {

// The table as the description sets it up: its column captions and widths (the last
// stretches), the rows' height, no editing and no selection.
QTableWidget* makeTable(const forms::ControlDescription& description, QWidget* parent);

class QtTableControl : public forms::TableControl {
  public:
    QtTableControl(QTableWidget& table, const forms::ControlDescription& description)
        : table_(table), description_(description) {}

    void addRow() override;
    void removeRow(int row) override;
    int rowCount() const override;
    void setCellText(int row, int column, std::string_view text) override;
    void setCellProgress(int row, int column, int position, int maximum) override;
    void setCellColours(int row, int column, Colour ground, Colour text) override;

  private:
    QTableWidget& table_;
    const forms::ControlDescription& description_;
};

} // namespace kv::ui
