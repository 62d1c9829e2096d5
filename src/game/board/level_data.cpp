// Reading and writing the level file with nlohmann::json. Reading is strict about JSON types
// (a number where text belongs rejects the file) and lenient about presence (a missing key keeps
// the default), so a damaged download is refused instead of turning into a strange board.
#include "game/board/level_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace whiskers {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

template <class T>
std::string S(T v) { return std::to_string(v); }
std::string Where(int r, int c) { return "cell (" + S(r) + ", " + S(c) + "): "; }

struct ReadError {
  std::string what;
};

int ReadInt(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return 0;
  if (it->is_number_integer()) {
    const auto v = it->get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) throw ReadError{where + "\"" + key + "\" is out of range"};
    return static_cast<int>(v);
  }
  if (it->is_number_float()) {
    // A whole number written as 60.0 is still the number the designer meant.
    const double d = it->get<double>();
    if (d == static_cast<double>(static_cast<long long>(d)) && d >= INT32_MIN && d <= INT32_MAX)
      return static_cast<int>(d);
  }
  throw ReadError{where + "\"" + key + "\" is not a whole number"};
}

CellData ReadCell(const json& j, const std::string& where) {
  if (!j.is_object()) throw ReadError{where + "a cell is not a record"};
  CellData cell;
  if (auto it = j.find("type"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) throw ReadError{where + "a cell's \"type\" is not text"};
    cell.type = it->get<std::string>();
  }
  cell.dir = ReadInt(j, "dir", where);
  return cell;
}

LevelData ReadLevel(const json& j, const std::string& where) {
  if (!j.is_object()) throw ReadError{where + "is not a record"};
  LevelData level;
  level.id = ReadInt(j, "id", where);
  level.time = ReadInt(j, "time", where);
  level.RowSize = ReadInt(j, "RowSize", where);
  level.ColSize = ReadInt(j, "ColSize", where);
  if (auto it = j.find("arrayData"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) throw ReadError{where + "\"arrayData\" is not a list"};
    level.arrayData.reserve(it->size());
    for (const json& c : *it) level.arrayData.push_back(ReadCell(c, where));
  }
  return level;
}

std::optional<json> ParseJson(std::string_view text, std::string* error) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    if (error) *error = "does not parse (at byte " + std::to_string(e.byte) + ")";
  } catch (const json::exception&) {
    if (error) *error = "does not parse";
  }
  return std::nullopt;
}

ordered_json LevelJson(const LevelData& level) {
  ordered_json j;
  j["id"] = level.id;
  j["time"] = level.time;
  j["RowSize"] = level.RowSize;
  j["ColSize"] = level.ColSize;
  ordered_json cells = ordered_json::array();
  for (const CellData& c : level.arrayData) {
    ordered_json cell;
    cell["type"] = c.type;
    cell["dir"] = c.dir;
    cells.push_back(std::move(cell));
  }
  j["arrayData"] = std::move(cells);
  return j;
}

}  // namespace

std::optional<Data> ParseData(std::string_view text, std::string* error) {
  auto j = ParseJson(text, error);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    if (error) *error = "is not a record with a \"data\" list";
    return std::nullopt;
  }
  auto it = j->find("data");
  if (it == j->end() || it->is_null()) {
    if (error) *error = "has no \"data\" list";
    return std::nullopt;
  }
  if (!it->is_array()) {
    if (error) *error = "has a \"data\" that is not a list";
    return std::nullopt;
  }
  if (it->empty()) {
    if (error) *error = "has an empty \"data\" list";
    return std::nullopt;
  }
  Data d;
  d.data.reserve(it->size());
  try {
    int n = 0;
    for (const json& lj : *it) {
      ++n;
      d.data.push_back(ReadLevel(lj, "record " + std::to_string(n) + ": "));
    }
  } catch (const ReadError& e) {
    if (error) *error = e.what;
    return std::nullopt;
  }
  return d;
}

std::optional<LevelData> ParseLevelRecord(std::string_view text, std::string* error) {
  auto j = ParseJson(text, error);
  if (!j) return std::nullopt;
  try {
    return ReadLevel(*j, "");
  } catch (const ReadError& e) {
    if (error) *error = e.what;
    return std::nullopt;
  }
}

std::string DataToJson(const Data& d, int indent) {
  ordered_json root;
  ordered_json list = ordered_json::array();
  for (const LevelData& l : d.data) list.push_back(LevelJson(l));
  root["data"] = std::move(list);
  return root.dump(indent);
}

std::string LevelToJson(const LevelData& level, int indent) { return LevelJson(level).dump(indent); }

const LevelData* FindLevelById(const Data& d, int id) {
  for (const LevelData& l : d.data)
    if (l.id == id) return &l;
  return nullptr;
}

bool HasPlayableSize(const LevelData& level) {
  return level.RowSize >= 1 && level.RowSize <= kMaxBoardSide && level.ColSize >= 1 &&
         level.ColSize <= kMaxBoardSide;
}

std::vector<std::string> ValidateLevel(const LevelData& level) {
  std::vector<std::string> faults;
  if (!HasPlayableSize(level)) {
    faults.push_back("size " + S(level.RowSize) + " x " + S(level.ColSize) + " is outside 1.." +
                     S(kMaxBoardSide));
    return faults;
  }
  if (level.time < 1) faults.push_back("time " + S(level.time) + " is below 1 second");
  const size_t need = static_cast<size_t>(level.RowSize) * static_cast<size_t>(level.ColSize);
  if (level.arrayData.size() < need)
    faults.push_back("arrayData holds " + S(level.arrayData.size()) + " cells, " + S(level.RowSize) +
                     " x " + S(level.ColSize) + " needs " + S(need));
  const size_t n = std::min(need, level.arrayData.size());
  for (size_t k = 0; k < n; ++k) {
    const CellData& c = level.arrayData[k];
    const int r = static_cast<int>(k) / level.ColSize, col = static_cast<int>(k) % level.ColSize;
    auto t = TypeDataFromString(c.type);
    if (!t) {
      faults.push_back(Where(r, col) + "unknown type \"" + c.type + "\"");
      continue;
    }
    if ((IsCatCode(*t) || *t == TypeData::ARROW) && (c.dir < 0 || c.dir > 3))
      faults.push_back(Where(r, col) + c.type + " heading " + S(c.dir) + " is outside 0..3");
  }
  return faults;
}

std::vector<CellData> PlayableCells(const LevelData& level, std::vector<std::string>* repairs) {
  const size_t need = static_cast<size_t>(std::max(level.RowSize, 0)) *
                      static_cast<size_t>(std::max(level.ColSize, 0));
  std::vector<CellData> cells;
  cells.reserve(need);
  int unknown = 0;
  std::string firstUnknown;
  for (size_t k = 0; k < need && k < level.arrayData.size(); ++k) {
    const CellData& c = level.arrayData[k];
    if (TypeDataFromString(c.type)) {
      cells.push_back(c);
    } else {
      if (unknown++ == 0) firstUnknown = c.type;
      cells.push_back(CellData{"NONE", 0});
    }
  }
  if (repairs && unknown > 0)
    repairs->push_back(S(unknown) + " cell(s) of unknown type (first \"" + firstUnknown + "\") left empty");
  if (repairs && cells.size() < need)
    repairs->push_back("arrayData holds " + S(level.arrayData.size()) + " of " + S(need) +
                       " cells, the rest left empty");
  cells.resize(need, CellData{"NONE", 0});
  return cells;
}

}  // namespace whiskers
