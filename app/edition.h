#pragma once
// The build's identity texts and the edition decision. Everything here takes the
// edition text as a parameter so tests can try any edition; only the program's entry
// reads the compiled-in string.
#include "engine/status_view.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

enum class Edition { A, B, C };

// The compiled-in edition string, or nothing in a build without one.
std::optional<std::string_view> getEditionString();
// The edition string, or "VUR15.4 00.04" in a build without one.
std::string_view getEditionText();
// "Updater 2.7 - <edition text>   [ <build date> ]".
std::string buildTitleText(std::string_view editionText);
std::string buildTitleText();
// The caption of the edition B and C windows: "<product> -   <edition text>   - <build
// date>".
std::string buildWindowCaption(std::string_view product, std::string_view editionText);

// The build date and time as the compiler writes them ("Jun  5 2020", "15:44:17").
std::string_view buildDate();
std::string_view buildTime();

// Plain substring search: case counts, word boundaries do not.
bool hasToken(std::string_view text, std::string_view token);
bool hasAnyToken(std::string_view text, std::span<const std::string_view> tokens);

// Which main window a build gets; no edition string means edition A.
Edition decideEdition(std::optional<std::string_view> editionString);

// The settings selector of an edition: A 0, B 1, C 2.
int editionSelector(Edition edition);

// The main window through which the engine reports in an edition.
EditionWindow editionWindowOf(Edition edition);

} // namespace kv
