// The station's window: its table of ports over the totals, the log's path, the
// operator's message line and "Stop all". The verdict column's font is as large and bold
// as edition A's verdict label.
#include "forms/form_description.h"

namespace kv::forms {

const FormDescription& stationFormDescription() {
    constexpr std::string_view sans = "MS Sans Serif";
    static const FormDescription form{
        .name = "StationWindow",
        .caption = "Station",
        .client = {820, 300},
        .font = {sans, -11},
        .controls =
            {
                {.name = "Table1",
                 .kind = ControlKind::table,
                 .place = {9, 9, 802, 214},
                 .itemHeight = 24,
                 .columns = {{"Port", 70},
                             {"Adapter", 90},
                             {"Device", 90},
                             {"Progress", 200, CellKind::progress},
                             {"Status", 170},
                             {"Verdict", 160, CellKind::colouredCaption,
                              Font{sans, -13, FontStyle::bold}}}},
                // The totals.
                {.name = "Label1",
                 .kind = ControlKind::label,
                 .place = {9, 229, 802, 18},
                 .font = Font{sans, -13, FontStyle::bold}},
                // The log's path.
                {.name = "Label2", .kind = ControlKind::label, .place = {9, 250, 802, 15}},
                // A message for the operator, shown once there is one, beside "Stop all".
                {.name = "Label3",
                 .kind = ControlKind::label,
                 .place = {9, 273, 710, 15},
                 .visible = false},
                {.name = "Button1",
                 .kind = ControlKind::button,
                 .place = {731, 270, 80, 21},
                 .caption = "&Stop all"},
            },
    };
    return form;
}

} // namespace kv::forms
