#pragma once
// The list surface over a Qt list box (QListWidget) or drop-down box (QComboBox).
#include "forms/control_surface.h"

class QComboBox;
class QListWidget;

namespace kv::ui {

class QtComboBoxList : public forms::ListControl {
  public:
    explicit QtComboBoxList(QComboBox& box) : box_(box) {}

    void clearItems() override;
    void addItem(std::string_view text) override;
    int itemCount() const override;
    void select(int position) override;
    // The entry whose text is the box's text; typed text that no entry has gives -1.
    int selection() const override;

  private:
    QComboBox& box_;
};

class QtListBoxList : public forms::ListControl {
  public:
    // itemHeight: pixels per entry, 0 for the style's own.
    QtListBoxList(QListWidget& list, int itemHeight) : list_(list), itemHeight_(itemHeight) {}

    void clearItems() override;
    void addItem(std::string_view text) override;
    int itemCount() const override;
    void select(int position) override;
    int selection() const override;

  private:
    QListWidget& list_;
    int itemHeight_;
};

} // namespace kv::ui
