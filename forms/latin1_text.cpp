/*
 * Converts UTF-8 to Latin-1, keeping ASCII bytes and two-byte sequences led by 0xC2 or 0xC3, and
 * writing one '?' for any other sequence.
 */
#include "forms/latin1_text.h"

namespace kv::forms {

std::string latin1OfUtf8(std::string_view utf8) {
    std::string text;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            text += static_cast<char>(lead);
            continue;
        }
        // The length comes from the lead byte alone and continuation bytes are not checked; for
        // example C3 A9 gives 0xE9.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size())
            text += static_cast<char>(((lead & 0x03) << 6) | (utf8[i + 1] & 0x3F));
        else
            text += '?';
        i += length - 1;
    }
    return text;
}

} // namespace kv::forms
