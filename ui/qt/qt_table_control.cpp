/*
 * makeTable creates the columns, captions and widths from the description. QtTableControl then
 * fills each row by each column's cell kind. addRow puts an item, a progress bar or a label into
 * each cell, and each setter checks the column's kind so it reaches only that kind of cell. The
 * control holds a reference to the description, which must outlive it.
 */
#include "ui/qt/qt_table_control.h"

#include "ui/qt/form_fonts.h"
#include "ui/qt/form_label.h"
#include "ui/qt/state_progress_bar.h"

#include <QHeaderView>
#include <QTableWidget>

namespace kv::ui {
namespace {

using forms::CellKind;

QString cellText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

CellKind cellKindOf(const forms::ControlDescription& description, int column) {
    // A column the description lacks counts as text, so the setters look for an item there.
    if (column < 0 || static_cast<std::size_t>(column) >= description.columns.size())
        return CellKind::text;
    return description.columns[static_cast<std::size_t>(column)].cells;
}

} // namespace

QTableWidget* makeTable(const forms::ControlDescription& description, QWidget* parent) {
    const auto columns = static_cast<int>(description.columns.size());
    auto* table = new QTableWidget(0, columns, parent);
    QStringList captions;
    for (const forms::TableColumn& column : description.columns)
        captions << cellText(column.caption);
    table->setHorizontalHeaderLabels(captions);
    table->verticalHeader()->hide();
    if (description.itemHeight > 0)
        table->verticalHeader()->setDefaultSectionSize(description.itemHeight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Every column but the last gets its described width; the last stretches instead. Example:
    // with three columns, only columns 0 and 1 get widths.
    for (int column = 0; column + 1 < columns; ++column)
        table->setColumnWidth(column, description.columns[static_cast<std::size_t>(column)].width);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void QtTableControl::addRow() {
    const int row = table_.rowCount();
    table_.insertRow(row);
    // The loop indexes description_.columns by the table's column count, so the table must have
    // been made from this same description.
    for (int column = 0; column < table_.columnCount(); ++column) {
        const forms::TableColumn& described =
            description_.columns[static_cast<std::size_t>(column)];
        switch (described.cells) {
        case CellKind::text:
            table_.setItem(row, column, new QTableWidgetItem());
            break;
        case CellKind::progress: {
            auto* bar = new StateProgressBar(&table_);
            bar->setSmooth(true);
            table_.setCellWidget(row, column, bar);
            break;
        }
        case CellKind::colouredCaption: {
            auto* label = new FormLabel(QString(), Qt::AlignHCenter, &table_);
            label->setAlignment(Qt::AlignCenter);
            if (described.font)
                label->setFont(formFont(*described.font));
            // The label stays transparent until setCellColours gives it a ground other than the
            // button face.
            label->setTransparent(true);
            // Inside an item view a widget would take the view's text and base roles; the
            // label's colours are its window roles.
            label->setBackgroundRole(QPalette::Window);
            label->setForegroundRole(QPalette::WindowText);
            table_.setCellWidget(row, column, label);
            break;
        }
        }
    }
}

void QtTableControl::removeRow(int row) {
    table_.removeRow(row);
}

int QtTableControl::rowCount() const {
    return table_.rowCount();
}

void QtTableControl::setCellText(int row, int column, std::string_view text) {
    if (cellKindOf(description_, column) == CellKind::colouredCaption) {
        // Coloured columns hold labels rather than items. A cell missing its label or item is
        // skipped.
        if (auto* label = qobject_cast<FormLabel*>(table_.cellWidget(row, column)))
            label->setText(cellText(text));
    } else if (QTableWidgetItem* item = table_.item(row, column)) {
        item->setText(cellText(text));
    }
}

void QtTableControl::setCellProgress(int row, int column, int position, int maximum) {
    if (cellKindOf(description_, column) != CellKind::progress)
        return;
    // The kind check above is what makes this static_cast valid. A cell without a widget gives
    // null and is skipped.
    if (auto* bar = static_cast<StateProgressBar*>(table_.cellWidget(row, column))) {
        // The maximum is set first, so the position is clamped against the new range.
        bar->setMaximum(maximum);
        bar->setPosition(position);
    }
}

void QtTableControl::setCellColours(int row, int column, Colour ground, Colour text) {
    if (cellKindOf(description_, column) != CellKind::colouredCaption)
        return;
    auto* label = qobject_cast<FormLabel*>(table_.cellWidget(row, column));
    if (!label)
        return;
    // The button-face colour means no ground of its own: the label stays transparent over the
    // table.
    label->setTransparent(ground == colourBtnFace);
    if (ground != colourBtnFace)
        label->setBackgroundColour(ground);
    label->setFontColour(text);
}

} // namespace kv::ui
