/*
 * Makes record text show as literal characters in HTML content or quoted attributes: control
 * characters first, then the five markup characters.
 */
#include "report/html_text.h"

#include "platform/escaped_controls.h"

namespace kv {

std::string htmlText(std::string_view text) {
    std::string html;
    // Replacement runs over the output of escapedControls, so any markup character that output
    // holds is also replaced.
    for (const char c : escapedControls(text)) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

} // namespace kv
