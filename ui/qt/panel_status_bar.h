#pragma once
// A status bar of numbered panels of fixed widths, left to right; the last panel runs to
// the bar's right edge. Panel texts are set by index; an index the bar does not have is
// ignored.
#include "engine/controls.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace kv::ui {

class PanelStatusBar : public QWidget, public StatusBarControl {
  public:
    PanelStatusBar(std::vector<int> panelWidths, QWidget* parent);

    void setPanelText(int panel, std::string_view text) override;
    void repaint() override;

    int panelCount() const { return static_cast<int>(widths_.size()); }
    int panelWidth(int panel) const;
    QString panelText(int panel) const;
    // Where panel's text is drawn, in the bar's coordinates; empty for a panel the bar
    // does not have.
    QRect panelTextRect(int panel) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect panelBox(int panel) const;

    std::vector<int> widths_;
    std::vector<QString> texts_;
};

} // namespace kv::ui
