// The level sketch reader of the level tools: a sketch file and one sketch. What reads is a level
// record the game can check, and its sketch reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/board/level_data.h"
#include "tools/level_tools.h"

using namespace whiskers;

namespace {

void RoundTrip(const LevelData& level) {
  ValidateLevel(level);
  FUZZ_CHECK(level.arrayData.size() == static_cast<size_t>(level.RowSize) * static_cast<size_t>(level.ColSize));
  for (const CellData& c : level.arrayData) FUZZ_CHECK(TypeDataFromString(c.type).has_value());
  std::string error;
  auto again = LevelFromSketch(SketchOf(level), level.id, level.time, &error);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->arrayData == level.arrayData);
  FUZZ_CHECK(again->RowSize == level.RowSize && again->ColSize == level.ColSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto file = ParseSketchFile(text, &error))
    for (const LevelData& l : *file) RoundTrip(l);
  if (auto one = LevelFromSketch(text, 1, 60, &error)) RoundTrip(*one);
  return 0;
}
