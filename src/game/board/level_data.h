// The level file: its records, reading and writing them, and the checks that keep a bad file
// from ever reaching the board. The file is JSON: {"data":[ level records ]}; the editor writes
// one bare level record. Keys are matched by exact name, unknown keys are ignored and a missing
// key leaves its field at the default.
// Pure data; must not depend on the engine's objects or on the board.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/type_data.h"

namespace whiskers {

/// One grid cell of a level record.
struct CellData {
  /// A TypeData name ("NONE", "W3", "W1_SPECIAL", ...).
  std::string type;
  /// Heading 0 up, 1 right, 2 down, 3 left for cats and arrows; unused by other kinds.
  int dir = 0;
  bool operator==(const CellData&) const = default;
};

/// One level. Fields in the order the editor writes them.
struct LevelData {
  int id = 0;       ///< level number, 1-based: level index N plays the record with id N + 1
  int time = 0;     ///< time limit, seconds
  int RowSize = 0;
  int ColSize = 0;
  /// Row by row from the top, each row left to right: cell (r, c) is element r * ColSize + c.
  std::vector<CellData> arrayData;
  /// The fewest taps that win, as the level tools proved it; 0 when not known. Written after the
  /// record's own fields and only when known, so editor records keep their exact form; the game
  /// does not read it.
  int par = 0;
  bool operator==(const LevelData&) const = default;
};

/// The root record of a level file.
struct Data {
  std::vector<LevelData> data;
  bool operator==(const Data&) const = default;
};

/// A level file longer than this is refused unread (bytes), from whatever source; the setting
/// "maxLevelFileBytes" in assets/config/levels.json replaces it.
inline constexpr size_t kDefaultLevelFileCap = 4u * 1024u * 1024u;
/// Largest row or column count the board will build; bigger records are treated as broken.
inline constexpr int kMaxBoardSide = 40;

/// Parses a whole level file. On failure returns nullopt and, if `error` is given, a short
/// reason: "does not parse (...)", "has no \"data\" list", "has an empty \"data\" list", or a
/// field of the wrong JSON type ("level 3: \"time\" is not a number").
std::optional<Data> ParseData(std::string_view json, std::string* error = nullptr);
/// Parses one bare level record, as the editor writes it.
std::optional<LevelData> ParseLevelRecord(std::string_view json, std::string* error = nullptr);

/// {"data":[...]} with fields in record order; indent < 0 writes one line.
std::string DataToJson(const Data& d, int indent = -1);
/// One bare record, fields in record order (the editor's form).
std::string LevelToJson(const LevelData& level, int indent = 2);

/// The first record in list order whose id is `id`, or null.
const LevelData* FindLevelById(const Data& d, int id);

/// Faults that keep a record from being played as it stands: sizes outside 1..kMaxBoardSide,
/// time below 1, a cell list shorter than RowSize * ColSize, unknown cell types, a cat or
/// arrow heading outside 0..3. Empty when the record is sound. Only the first
/// RowSize * ColSize cells are looked at, as the board reads no more.
std::vector<std::string> ValidateLevel(const LevelData& level);
/// False when the record cannot give a board at all (sizes outside 1..kMaxBoardSide).
bool HasPlayableSize(const LevelData& level);

/// Exactly RowSize * ColSize cells for the board: a missing cell, or one whose type is not a
/// TypeData name, becomes an empty "NONE" cell; a cat or arrow heading outside 0..3 becomes 0
/// (up). Each kind of repair is described once in `repairs`.
std::vector<CellData> PlayableCells(const LevelData& level, std::vector<std::string>* repairs = nullptr);

/// The level index after winning `cur` with `numberLevel` records: cur + 1, or 0 after the last.
constexpr int NextLevelIndex(int cur, int numberLevel) { return cur < numberLevel - 1 ? cur + 1 : 0; }

/// The level file compiled into the game: the same levels as the shipped data_level.json.
/// Always parses and holds a playable record with id 1.
std::string_view BuiltInLevelText();

}  // namespace whiskers
