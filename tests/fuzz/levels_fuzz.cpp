// The level reader: a whole level file and one bare record (the editor's form). Whatever the
// text, reading never crashes; what reads back is a file the game can play from (sizes checked
// before the board is built), and what it writes reads back to the same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/board/level_data.h"

using namespace whiskers;

namespace {

void Playable(const LevelData& level) {
  ValidateLevel(level);
  if (!HasPlayableSize(level)) return;  // the board refuses these before it asks for cells
  std::vector<std::string> repairs;
  const auto cells = PlayableCells(level, &repairs);
  FUZZ_CHECK(cells.size() == static_cast<size_t>(level.RowSize) * static_cast<size_t>(level.ColSize));
  for (const CellData& c : cells) {
    auto t = TypeDataFromString(c.type);
    FUZZ_CHECK(t.has_value());
    if (IsCatCode(*t) || *t == TypeData::ARROW) FUZZ_CHECK(c.dir >= 0 && c.dir <= 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto d = ParseData(text, &error)) {
    FUZZ_CHECK(!d->data.empty());
    for (const LevelData& l : d->data) Playable(l);
    const LevelData* first = FindLevelById(*d, d->data.front().id);
    FUZZ_CHECK(first == &d->data.front());
    const std::string written = DataToJson(*d);
    auto again = ParseData(written, &error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *d);
    FUZZ_CHECK(DataToJson(*again, 2) == DataToJson(*d, 2));
  } else {
    FUZZ_CHECK(!error.empty());
  }
  if (auto l = ParseLevelRecord(text, &error)) {
    Playable(*l);
    auto again = ParseLevelRecord(LevelToJson(*l), &error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *l);
  }
  return 0;
}
