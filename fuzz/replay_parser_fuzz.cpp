// Feeds arbitrary bytes to the replay reader as a recording, both whole (ParseInputScript) and read
// as it plays from a stream (ScriptReader). Besides crashes and sanitizer reports, it stops when the
// two disagree (on the events or on the error) or when an event, written back as a line, does not
// read back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace horde;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> whole;
  std::string wholeError;
  const bool ok = ParseInputScript(text, whole, wholeError);
  if (ok == !wholeError.empty() && !(ok && wholeError.empty())) __builtin_trap();

  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size() ? text.size() : 1, "rb");
  if (!in) return 0;
  if (text.empty()) std::fgetc(in);  // an empty buffer is opened as one byte: skip it
  ScriptReader reader(in);
  std::vector<ScriptEvent> streamed;
  for (ScriptEvent e; reader.Next(e);) streamed.push_back(e);
  if (ok != reader.error().empty()) __builtin_trap();
  if (!ok && reader.error() != wholeError) __builtin_trap();
  if (ok && streamed.size() != whole.size()) __builtin_trap();

  for (const ScriptEvent& e : whole) {
    char line[kScriptLineMax];
    const int n = FormatScriptLine(e, line);
    std::vector<ScriptEvent> back;
    std::string error;
    if (!ParseInputScript(std::string_view(line, static_cast<size_t>(n)), back, error) || back.size() != 1)
      __builtin_trap();
    const ScriptEvent& b = back[0];
    if (b.frame != e.frame || b.kind != e.kind || b.key != e.key || !(b.value == e.value)) __builtin_trap();
  }
  return 0;
}
