// The scripted driver's parser: any text gives either lines the runner can play or an error that
// names a line, never both, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "game/driver/script.h"

using namespace whiskers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ParsedScript s = ParseScript(text);
  if (!s.ok()) {
    FUZZ_CHECK(s.lines.empty());
    FUZZ_CHECK(s.error.rfind("line ", 0) == 0);
    return 0;
  }
  double last = 0;
  for (const ScriptLine& l : s.lines) {
    FUZZ_CHECK(std::isfinite(l.time) && l.time >= 0);
    FUZZ_CHECK(l.time >= last);  // run in time order
    last = l.time;
    FUZZ_CHECK(l.lineNumber >= 1);
    if (l.kind == ScriptLine::Kind::Tap) FUZZ_CHECK(std::isfinite(l.x) && std::isfinite(l.y));
    if (l.kind == ScriptLine::Kind::Press || l.kind == ScriptLine::Kind::Screenshot) FUZZ_CHECK(!l.text.empty());
  }
  return 0;
}
