// Rules that the scan, the listing, the environment, the completion scripts and the manual page
// share, each written once. Private to the library.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/options.hpp"
#include "quiz/quote.hpp"
#include "quiz/settings.hpp"

namespace quiz::internal {

// The names that ask for help when no option has them, in the order they are shown.
inline constexpr std::array<std::string_view, 2> kHelpNames = {"h", "help"};

inline bool isHelpName(std::string_view name) {
  return name == kHelpNames[0] || name == kHelpNames[1];
}

// In the GNU style a name of one byte is a short option ("-o"), which may stand in a cluster.
inline bool isShortName(std::string_view name) {
  return name.size() == 1;
}

// What comes before a name on the command line in a style: one dash in the single-dash style;
// in the GNU style one before a short name and two before a long one ("--output").
inline std::string_view dashesFor(Style style, std::string_view name) {
  return style == Style::gnu && !isShortName(name) ? "--" : "-";
}

// A name as it is written on the command line in a style: "-output"; "-o", "--output".
inline std::string spelledName(Style style, std::string_view name) {
  return std::string(dashesFor(style, name)).append(name);
}

// Every name of an option as an entry shows them: the shorter first, ties in byte order.
std::vector<std::string_view> namesInEntryOrder(const OptionInfo& option);

// "NAME" or "NAME...": a positional as its entry in the listing names it.
std::string positionalHead(const PositionalInfo& positional);
// "NAME", "[NAME]", "NAME..." or "[NAME...]": a positional as a synopsis shows it.
std::string positionalForm(const PositionalInfo& positional);

// The default as the listing shows it: nothing for a zero default, quoted when the kind says so.
inline std::optional<std::string> shownDefault(std::string_view defaultText, bool defaultIsZero,
                                               bool quotesDefault) {
  if (defaultIsZero)
    return std::nullopt;
  return quotesDefault ? quote(defaultText) : std::string(defaultText);
}

// ASCII letters upper-cased, every other byte as it is.
std::string asciiUpperCase(std::string_view text);
// The variable an option is read from under a prefix: the prefix and the option's name
// upper-cased, "-" and "." made "_" ("QGREP_" and "max-count" give QGREP_MAX_COUNT).
std::string derivedVariable(std::string_view prefix, std::string_view name);

}  // namespace quiz::internal
