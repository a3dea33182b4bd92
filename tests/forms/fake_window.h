#pragma once
// A window surface without a window system, built from a form's description: each
// control keeps what the handlers set on it. A name the form does not have, or a
// control asked for as a kind it is not, fails the test that asked.
#include "forms/control_surface.h"
#include "forms/form_description.h"
#include "forms/form_events.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv::test {

struct FakeControl : forms::Control {
    explicit FakeControl(const forms::ControlDescription& described);

    void setCaption(std::string_view text) override { caption_ = text; }
    void setUnicodeCaption(std::string_view text) override { caption_ = text; }
    std::string caption() const override { return caption_; }
    void setVisible(bool visible) override { visible_ = visible; }
    bool visible() const override { return visible_; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    bool enabled() const override { return enabled_; }
    void setColour(Colour colour) override { colour_ = colour; }
    void setFontColour(Colour colour) override { fontColour_ = colour; }
    void setFont(const forms::Font& font) override { font_ = font; }
    void setAlignment(forms::Align align) override { align_ = align; }
    void setFocus() override { ++focused_; }
    void repaint() override { ++repainted_; }
    forms::Rect place() const override { return place_; }
    void setPlace(forms::Rect place) override { place_ = place; }

    forms::ControlKind kind;
    std::string caption_;
    bool visible_;
    bool enabled_;
    Colour colour_ = colourBtnFace;
    Colour fontColour_ = colourBlack;
    forms::Font font_;
    forms::Align align_;
    int focused_ = 0;
    int repainted_ = 0;
    forms::Rect place_;
};

struct FakeProgress : ProgressControl {
    void setPosition(int value) override { position = value; }
    void setMaximum(int value) override { maximum = value; }
    void setSmooth(bool value) override { smooth = value; }
    void setState(ProgressState value) override { state = value; }

    int position = 0;
    int maximum = 100;
    bool smooth = false;
    ProgressState state = ProgressState::normal;
};

struct FakeStatusBar : StatusBarControl {
    explicit FakeStatusBar(std::size_t panels) : texts(panels) {}
    void setPanelText(int panel, std::string_view text) override;
    void repaint() override {}

    std::vector<std::string> texts;
};

struct FakeList : forms::ListControl {
    void clearItems() override { items.clear(); }
    void addItem(std::string_view text) override { items.emplace_back(text); }
    int itemCount() const override { return static_cast<int>(items.size()); }
    void select(int position) override { selected = position; }
    int selection() const override { return selected; }

    std::vector<std::string> items;
    int selected = -1;
};

struct FakeCell {
    std::string text;
    int position = 0;
    int maximum = 100;
    Colour ground = colourBtnFace;
    Colour textColour = colourBlack;
};

struct FakeTable : forms::TableControl {
    explicit FakeTable(std::size_t columnCount = 0) : columns(columnCount) {}
    void addRow() override { rows.emplace_back(columns); }
    void removeRow(int row) override;
    int rowCount() const override { return static_cast<int>(rows.size()); }
    void setCellText(int row, int column, std::string_view text) override;
    void setCellProgress(int row, int column, int position, int maximum) override;
    void setCellColours(int row, int column, Colour ground, Colour text) override;

    // The cell asked for; one that does not exist fails the test.
    FakeCell& cell(int row, int column);

    std::size_t columns;
    std::vector<std::vector<FakeCell>> rows;
};

class FakeWindow : public forms::WindowSurface {
  public:
    explicit FakeWindow(const forms::FormDescription& form);

    // The handlers that decide whether the window may close.
    void setEvents(forms::FormEvents* events) { events_ = events; }

    FakeControl& control(std::string_view name) override;
    FakeProgress& progressBar(std::string_view name) override;
    FakeStatusBar& statusBar(std::string_view name) override;
    FakeList& list(std::string_view name) override;
    FakeTable& table(std::string_view name) override;
    void setWindowCaption(std::string_view text) override { caption = text; }
    std::string windowCaption() const override { return caption; }
    void setApplicationTitle(std::string_view text) override { applicationTitle = text; }
    void showWindow() override { visible = true; }
    // Asks the handlers, as a user's close does; the window goes only when they agree.
    void closeWindow() override;
    bool windowVisible() const override { return visible; }
    forms::Point windowPlace() const override { return place; }
    void moveWindow(forms::Point to) override { place = to; }
    void setToolWindow(bool tool) override { toolWindow = tool; }

    std::string caption;
    std::string applicationTitle;
    bool visible = false;
    bool toolWindow = false;
    int closeRequests = 0;
    forms::Point place;

  private:
    const forms::ControlDescription* described(std::string_view name,
                                               forms::ControlKind kind) const;

    const forms::FormDescription& form_;
    forms::FormEvents* events_ = nullptr;
    std::map<std::string, std::unique_ptr<FakeControl>, std::less<>> controls_;
    std::map<std::string, FakeProgress, std::less<>> bars_;
    std::map<std::string, FakeStatusBar, std::less<>> statusBars_;
    std::map<std::string, FakeList, std::less<>> lists_;
    std::map<std::string, FakeTable, std::less<>> tables_;
};

} // namespace kv::test
