#pragma once
// The game's options as one table: --help and the manual page are both written from it, so the two
// never disagree.
#include <span>
#include <string>
#include <string_view>

namespace horde::app {

struct OptionDoc {
  std::string_view names;     // "--frames", "--help, --version"; empty: a line of its own (no option)
  std::string_view argument;  // "N", "PATH"; empty for a switch
  std::string_view text;      // what it does; '\n' starts a continuation line
};

std::span<const OptionDoc> OptionDocs();

// The usage text of --help.
std::string UsageText();
// The manual page in roff (man(7)), section 6.
std::string ManPage(std::string_view version);

}  // namespace horde::app
