/*
 * Adapts the list operations to a combo box or a list widget and takes entry texts as UTF-8. A
 * combo box's selection is found from its text, so typed text is matched against the entries. A
 * list widget's selection is its current row.
 */
#include "ui/qt/qt_list_control.h"

#include <QComboBox>
#include <QListWidget>

namespace kv::ui {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void QtComboBoxList::clearItems() {
    box_.clear();
}

void QtComboBoxList::addItem(std::string_view text) {
    box_.addItem(fromUtf8(text));
}

int QtComboBoxList::itemCount() const {
    return box_.count();
}

void QtComboBoxList::select(int position) {
    box_.setCurrentIndex(position);
}

int QtComboBoxList::selection() const {
    const QString text = box_.currentText();
    const int current = box_.currentIndex();
    // Example: entries {COM1, COM3}, current index 1, text typed as COM1. itemText(1) differs from
    // the text, so findText gives 0; a typed COM9 gives -1.
    if (current >= 0 && box_.itemText(current) == text)
        return current;
    return box_.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void QtListBoxList::clearItems() {
    list_.clear();
}

void QtListBoxList::addItem(std::string_view text) {
    const QString line = fromUtf8(text);
    // The item is built with the list as its view, which inserts it and takes ownership. With a
    // set height, each entry is as wide as its text and itemHeight_ pixels tall.
    auto* item = new QListWidgetItem(line, &list_);
    if (itemHeight_ > 0)
        item->setSizeHint(QSize(list_.fontMetrics().horizontalAdvance(line), itemHeight_));
}

int QtListBoxList::itemCount() const {
    return list_.count();
}

void QtListBoxList::select(int position) {
    list_.setCurrentRow(position);
}

int QtListBoxList::selection() const {
    return list_.currentRow();
}

} // namespace kv::ui
