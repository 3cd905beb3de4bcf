/*
 * Turns the command line into an Options value in one left-to-right pass, then checks how the
 * options combine once every argument has been read, so their order does not matter for those
 * checks. An argument starting with "--" is first split at '=', then matched by name, and its
 * value is checked before the Options can be returned. The first mistake fills `error` and returns
 * nullopt, so a caller gets a fully checked Options or none. A repeated option overwrites its
 * earlier value.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "app/option_table.h"

namespace horde::app {

namespace {

// True only when the whole text is one number: "12" passes, while "12x", " 12", "+12" and an empty
// text fail, since from_chars skips no spaces and takes no plus sign. A number too large for T
// fails too and leaves `out` as it was. For "12x" `out` already holds 12, so use it only after
// true.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// Splits at the first 'x': "720x1280" gives 720 and 1280, while "720x1280x2" fails because
// "1280x2" is not a whole number. `w` and `h` may be changed even when this returns false;
// ParseOptions then gives up its Options altogether.
bool ParseSize(std::string_view text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 8192 &&
         h <= 8192;
}

}  // namespace

const char* Usage() {
  // Built on the first call and kept until the program exits, so the returned pointer stays valid
  // for callers.
  static const std::string text = UsageText();
  return text.c_str();
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // "--frames=5" is "--frames 5"; the value may itself hold '=' ("--save=a=b.db").
    std::string_view inlineValue;
    bool hasInline = false;
    // Only "--" arguments are split, so "-h=1" stays whole and ends as an unknown option.
    if (a.rfind("--", 0) == 0)
      if (const size_t eq = a.find('='); eq != std::string_view::npos) {
        inlineValue = a.substr(eq + 1);
        a = a.substr(0, eq);
        hasInline = true;
      }
    // Fetches the value of the current option: the inline one if there is one, otherwise the next
    // argument, moving `i` on so that the loop does not read it again as an option. The next
    // argument is taken whatever it looks like: in "--frames --headless" the value is
    // "--headless", which then fails as a number. An inline value may be empty: "--stage=" passes
    // here and is refused in its own branch.
    auto value = [&](std::string_view& out) -> bool {
      if (hasInline) {
        out = inlineValue;
        return true;
      }
      if (i + 1 >= argc) {
        error = "option " + std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    // The options that are switches: "--headless=yes" is a mistake, not a switch.
    static constexpr std::string_view kSwitches[] = {"--help",           "--version",    "--headless", "--autoplay",
                                                     "--check-data",     "--components", "--schema",   "--ad-fail",
                                                     "--reset-progress", "--dev-keys",   "--man"};
    // Must come before the name is matched: the switch branches do not look at the inline value,
    // so "--headless=no" would turn headless on.
    if (hasInline && std::find(std::begin(kSwitches), std::end(kSwitches), a) != std::end(kSwitches)) {
      error = "option " + std::string(a) + " takes no value (got '" + std::string(a) + "=" + std::string(inlineValue) +
              "')";
      return std::nullopt;
    }
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--man")
      o.man = true;
    else if (a == "--headless")
      o.headless = true;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--check-data")
      o.checkData = true;
    else if (a == "--components")
      o.components = true;
    else if (a == "--schema")
      o.schema = true;
    else if (a == "--reset-progress")
      o.resetProgress = true;
    else if (a == "--ad-fail")
      o.adFail = true;
    else if (a == "--dev-keys")
      o.devKeys = true;
    else if (a == "--frames") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, n) || n < 0) {
        error = "--frames expects a whole number of frames, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      double t = 0;
      // nan and inf parse as numbers, but a run limited by them would never end.
      if (!ParseNumber(v, t) || !std::isfinite(t) || t < 0) {
        error = "--seconds expects a finite non-negative number, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.seconds = t;
    } else if (a == "--levels") {
      if (!value(v)) return std::nullopt;
      int n = 0;
      if (!ParseNumber(v, n) || n < 1) {
        error = "--levels expects a positive whole number, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.levels = n;
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      int n = 0;
      if (!ParseNumber(v, n) || n < 1) {
        error = "--level expects a level number (1 or more), not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.level = n;
    } else if (a == "--stage") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--stage expects a stage name such as \"Stage 2\"";
        return std::nullopt;
      }
      o.stage = v;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The seed is unsigned, so from_chars itself refuses "-1" and no range check is needed.
      if (!ParseNumber(v, o.seed)) {
        error = "--seed expects a whole number, not '" + std::string(v) + "'";
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      if (!ParseSize(v, o.width, o.height)) {
        error = "--size expects WIDTHxHEIGHT (64..8192 each), not '" + std::string(v) + "'";
        return std::nullopt;
      }
    } else if (a == "--log-level") {
      if (!value(v)) return std::nullopt;
      if (v != "error" && v != "warn" && v != "info" && v != "debug") {
        error = "--log-level expects error, warn, info or debug, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.logLevel = v;
    } else if (a == "--ads") {
      if (!value(v)) return std::nullopt;
      if (v != "all" && v != "rewarded" && v != "none") {
        error = "--ads expects all, rewarded or none, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.ads = v;
    } else if (a == "--bot-skill") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--bot-skill expects a profile name such as novice, casual or expert";
        return std::nullopt;
      }
      o.botSkill = v;
    } else if (a == "--save" || a == "--assets" || a == "--screenshot" || a == "--record" || a == "--replay" ||
               a == "--report") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "option " + std::string(a) + " needs a non-empty path";
        return std::nullopt;
      }
      // The last case stands for --replay. A path option added to the condition above needs its
      // own case here, or its value lands in replayPath.
      std::string& target = a == "--save"         ? o.savePath
                            : a == "--assets"     ? o.assetsDir
                            : a == "--screenshot" ? o.screenshotPath
                            : a == "--record"     ? o.recordPath
                            : a == "--report"     ? o.reportPath
                                                  : o.replayPath;
      target = v;
    } else {
      error = "unknown option '" + std::string(a) + "'";
      return std::nullopt;
    }
  }
  // An empty botSkill means the option was not given, since its branch refuses an empty name.
  if (!o.botSkill.empty() && !o.autoplay) {
    error = "--bot-skill works with --autoplay";
    return std::nullopt;
  }
  // Tests whether a level was given, not its number; the same goes for `levels` below.
  if (o.level && (!o.savePath.empty() || o.resetProgress)) {
    error = "--level plays on a throwaway progress; it does not go with --save or --reset-progress";
    return std::nullopt;
  }
  if (o.levels && !o.autoplay) {
    error = "--levels works with --autoplay";
    return std::nullopt;
  }
  if (!o.recordPath.empty() && !o.replayPath.empty() && o.recordPath == o.replayPath) {
    error = "--record and --replay name the same file";
    return std::nullopt;
  }
  return o;
}

}  // namespace horde::app
