#pragma once
// The version window (TForm4): the identification of the images the build carries, one
// line per listed image under a heading. Created hidden at start-up; edition A shows it
// (not modally) with a caption of its own. Every showing rebuilds the list; "&Ok" hides it.
#include "forms/control_surface.h"
#include "forms/form_events.h"

#include <cstdint>
#include <string_view>

namespace kv::forms {

class VersionForm : public FormEvents {
  public:
    explicit VersionForm(WindowSurface& window) : window_(window) {}

    // Sets the caption and shows the window without blocking its caller; an open window
    // comes to the front.
    void showVersions(std::string_view caption);

    // Appends one identification line; position counts the lines already added.
    void addIdentLine(std::int32_t position, const char* deviceName, std::uint8_t boardIndex,
                      std::uint8_t prepCode);
    // Appends the heading, the separator and a line per listed image.
    void fillVersionList();

    void FormShow();
    void Button1Click();

    void click(std::string_view control) override;
    void shown() override;

  private:
    WindowSurface& window_;
};

} // namespace kv::forms
