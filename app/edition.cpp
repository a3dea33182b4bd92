/*
 * Decides the edition by plain substring tests on the edition string, and builds the window title
 * texts from the compiled-in version and build date. decideEdition tests in a fixed order: any
 * edition B token, then the QD880 override to A, then any edition C token, else A. The edition
 * then maps to its main window and to a settings selector.
 */
#include "app/edition.h"

#include <array>

namespace kv {
namespace {

// Tokens that make a build edition B, tested first.
constexpr std::array<std::string_view, 9> editionBTokens = {
    "HVN", "JQT", "ZEP", "WOLDA", "DRQ", "YF4", "TXB", "VUK", "WUN"};

// Keeps QD880 builds in edition A although they also contain "QD".
constexpr std::string_view editionAOverrideToken = "QD880";

// Tokens that make a build edition C, tested after the two rules above.
constexpr std::array<std::string_view, 13> editionCTokens = {
    "QD", "WZA", "LYF", "DUVREL", "FJA", "KEH", "VELOK",
    "VELOS", "X.", "T.", "ZINDA", "GALVERO", "TX."};

} // namespace

std::string_view buildDate() { return KESTROVAN_BUILD_DATE; }

std::string_view buildTime() { return KESTROVAN_BUILD_TIME; }

std::string buildTitleText(std::string_view editionText) {
    // The version macro is pasted as an adjacent string literal, so it must expand to one.
    std::string title = "Updater " KESTROVAN_VERSION;
    title += " - ";
    title += editionText;
    title += "   [ ";
    title += buildDate();
    title += " ]";
    return title;
}

std::string buildWindowCaption(std::string_view product, std::string_view editionText) {
    std::string caption(product);
    caption += " -   ";
    caption += editionText;
    caption += "   - ";
    caption += buildDate();
    return caption;
}

bool hasToken(std::string_view text, std::string_view token) {
    return text.find(token) != std::string_view::npos;
}

bool hasAnyToken(std::string_view text, std::span<const std::string_view> tokens) {
    for (const std::string_view token : tokens) {
        if (hasToken(text, token))
            return true;
    }
    return false;
}

// Example: "QD880" alone gives A despite containing "QD"; "QD880 HVN" gives B, since B tokens are
// tested first; "TX.5" gives C.
Edition decideEdition(std::optional<std::string_view> editionString) {
    if (!editionString)
        return Edition::A;
    if (hasAnyToken(*editionString, editionBTokens))
        return Edition::B;
    if (hasToken(*editionString, editionAOverrideToken))
        return Edition::A;
    if (hasAnyToken(*editionString, editionCTokens))
        return Edition::C;
    return Edition::A;
}

EditionWindow editionWindowOf(Edition edition) {
    switch (edition) {
    case Edition::B: return EditionWindow::B;
    case Edition::C: return EditionWindow::C;
    default: return EditionWindow::A;
    }
}

int editionSelector(Edition edition) {
    switch (edition) {
    case Edition::B: return 1;
    case Edition::C: return 2;
    default: return 0;
    }
}

} // namespace kv
