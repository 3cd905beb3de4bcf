/*
 * Holds one table of command-line option descriptions and turns it into two texts: the plain usage
 * and the roff manual page. Both walk the rows in table order, so a changed row shows up in each.
 * They differ in layout: usage pads every entry to a fixed text column, while the manual escapes
 * the strings and wraps them in roff macros. The table itself is also handed out as a read-only
 * view.
 */
#include "app/option_table.h"

#include <algorithm>
#include <array>

namespace horde::app {

namespace {

// Each row gives names, argument and text. Empty names mark the row for a run without options,
// which both writers treat apart. Several names in one row are separated by exactly a comma and a
// space, since the manual splits on that. A line break in the text starts a continuation line,
// which must not begin with a dot or an apostrophe, as roff would take it for a request.
constexpr std::array kOptions{
    OptionDoc{"", "", "play: a window where there is a display, otherwise a headless autoplay run"},
    OptionDoc{"--headless", "", "no window, no audio device; fixed step; deterministic with --seed"},
    OptionDoc{"--frames", "N", "stop after N frames"},
    OptionDoc{"--seconds", "T", "stop after T seconds of game time"},
    OptionDoc{"--autoplay", "", "the built-in player plays through the real input path"},
    OptionDoc{"--levels", "N", "with --autoplay: play N levels, then stop and print a summary"},
    OptionDoc{"--level", "N",
              "play level N (1 = the first) on a fresh progress kept in memory; the saved one is untouched"},
    OptionDoc{"--stage", "NAME", "begin the level at its stage NAME (\"Stage 3\")"},
    OptionDoc{"--save", "PATH", "the progress database (default: $XDG_DATA_HOME/horde/progress.db)"},
    OptionDoc{"--reset-progress", "", "start from a fresh install's progress (the old file is kept aside)"},
    OptionDoc{"--assets", "DIR",
              "read the game data from DIR (default: $HORDE_ASSETS, else the share/horde/assets folder\n"
              "beside the program's bin folder, else the install prefix's one)"},
    OptionDoc{"--check-data", "", "load every scene and template, print every error, exit non-zero on any"},
    OptionDoc{"--components", "", "print the reference of every component and data type (assets/COMPONENTS.md)"},
    OptionDoc{"--schema", "", "print the JSON Schema of the data files, for editors"},
    OptionDoc{"--screenshot", "PATH", "render offscreen after the frames asked for and write a PNG"},
    OptionDoc{"--seed", "N", "seed of the random generator"},
    OptionDoc{"--size", "WxH", "window size, or the virtual screen of a headless run (default 720x1280)"},
    OptionDoc{"--record", "FILE", "write this run's input, one event a line"},
    OptionDoc{"--replay", "FILE", "feed that input instead of the player's"},
    OptionDoc{"--report", "PATH", "at exit, write what happened (levels, shots, sounds, progress) as JSON"},
    OptionDoc{"--log-level", "L", "error, warn, info (default), debug"},
    OptionDoc{"--ads", "WHICH", "simulated ad network: all (default), rewarded, none"},
    OptionDoc{"--ad-fail", "", "simulated rewarded ads report failure"},
    OptionDoc{"--dev-keys", "",
              "developer keys: W win, L lose, D die, M end the power-up gun, E explode,\n"
              "F fire/widen the crosshair, R reload, S inspect, F3 navigation lines"},
    OptionDoc{"--bot-skill", "P", "with --autoplay: how well the bot plays: novice, casual or expert (default)"},
    OptionDoc{"--man", "", "print this manual page (roff)"},
    OptionDoc{"--help, --version", "", "print this usage, or the version, and exit"},
};

// The column where --help starts the text of each option.
constexpr size_t kTextColumn = 22;

// Copies the text with each line break replaced by the given separator. The last piece has no
// break after it, so it ends the loop without a separator; empty text gives an empty result.
std::string Lines(std::string_view text, std::string_view between) {
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    out += text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end == std::string_view::npos) break;
    out += between;
    start = end + 1;
  }
  return out;
}

// roff treats a leading '.' or '\'' as a request and '\' as an escape; '-' in options is a hyphen.
std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // The zero-width \& keeps the first character from being read as a request. It goes in after the
  // loop, so its own backslash is not escaped.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

// The view points into a constant with static storage, so it stays valid for the whole run.
std::span<const OptionDoc> OptionDocs() {
  return kOptions;
}

std::string UsageText() {
  std::string out = "usage: horde [options]   (--option=value works as --option value)\n";
  const std::string indent(kTextColumn, ' ');
  for (const OptionDoc& o : kOptions) {
    std::string head = "  ";
    head += o.names.empty() ? "(no options)" : std::string(o.names);
    if (!o.argument.empty()) head += " " + std::string(o.argument);
    // Pads to column 22 but always leaves at least one space: "  --seed N" is 10 characters and
    // gets 12 spaces, while a head of 25 would become 26 and push its text right.
    head.resize(std::max(head.size() + 1, kTextColumn), ' ');
    out += head + Lines(o.text, "\n" + indent) + "\n";
  }
  return out;
}

// The fixed strings here are already written in roff, so only the version and the table's strings
// pass through Roff; escaping a finished piece again would print its macros' backslashes.
std::string ManPage(std::string_view version) {
  std::string out;
  out += ".TH HORDE 6 \"\" \"horde " + Roff(version) + "\" \"Games\"\n";
  out += ".SH NAME\nhorde \\- first\\-person zombie shooter\n";
  out += ".SH SYNOPSIS\n.B horde\n[\\fIoptions\\fR]\n";
  out += ".SH DESCRIPTION\n";
  out += "Fight through the levels of a zombie outbreak with guns you upgrade between levels.\n";
  out +=
      "The game plays in a window where there is a display; headless runs serve tests, replays and "
      "the built\\-in autoplay bot.\n";
  out += ".SH OPTIONS\n";
  out += "An option that takes a value also takes it in one word: \\fB\\-\\-option=value\\fR.\n";
  for (const OptionDoc& o : kOptions) {
    if (o.names.empty()) {
      out += ".PP\nWith no options: " + Roff(o.text) + ".\n";
      continue;
    }
    // .TP takes the next single line as the entry's tag, so all names and their arguments are
    // joined before the line break that starts the text.
    out += ".TP\n";
    bool first = true;
    std::string_view rest = o.names;
    while (!rest.empty()) {
      const size_t comma = rest.find(", ");
      const std::string_view one = rest.substr(0, comma);
      if (!first) out += ", ";
      first = false;
      out += "\\fB" + Roff(one) + "\\fR";
      if (!o.argument.empty()) out += " \\fI" + Roff(o.argument) + "\\fR";
      if (comma == std::string_view::npos) break;
      // For "--help, --version" the comma is at 6, so 8 characters are dropped and "--version"
      // remains; the next pass finds no comma, writes it whole and stops.
      rest.remove_prefix(comma + 2);
    }
    out += "\n";
    out += Lines(Roff(o.text), "\n");
    out += "\n";
  }
  out += ".SH ENVIRONMENT\n.TP\n.B HORDE_ASSETS\nthe game data folder, when \\fB\\-\\-assets\\fR is not given\n";
  out += ".SH FILES\n.TP\n.I $XDG_DATA_HOME/horde/progress.db\nthe player's progress\n";
  return out;
}

}  // namespace horde::app
