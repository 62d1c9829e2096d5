// Reading and writing the level file with nlohmann::json. Reading is strict about JSON types
// (a number where text belongs rejects the file) and lenient about presence (a missing key keeps
// the default), so a damaged download is refused instead of turning into a strange board.
#include "game/board/level_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/numbers.h"

namespace whiskers {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

template <class T>
std::string S(T v) { return std::to_string(v); }
// Used by the checks further down; inside Reader the member Where() hides this one, so faults
// found while reading name a record instead of a cell.
std::string Where(int r, int c) { return "cell (" + S(r) + ", " + S(c) + "): "; }

/// Streams the text straight into records: a level start reads the whole file again, and a
/// document tree of a thousand levels costs several times the records themselves.
/// The first fault in text order is kept; the rest of the text is still read so that a text
/// that does not parse says so.
class Reader {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  /// bareLevel: the text is one level record (the editor's form), not a whole file.
  explicit Reader(bool bareLevel) : bare_(bareLevel) {}

  // Filled while the text is being read, so after a fault it holds a partial result. ParseData and
  // ParseLevelRecord take it only once Read has returned true.
  Data data;
  // Empty means no fault so far. Once it is set, Value stores nothing more and Open skips each
  // container.
  std::string fault;
  std::string parseError;

  // This and the following functions are the callbacks of nlohmann's SAX parser. Returning true
  // means "go on", even after a fault in the contents; only parse_error stops the reading.
  bool null() { return Value(Kind::Null); }
  bool boolean(bool) { return Value(Kind::Other); }
  bool number_integer(number_integer_t v) { return Number(static_cast<double>(v), true, v); }
  bool number_unsigned(number_unsigned_t v) {
    // A plain cast of a value above INT64_MAX would wrap: 18446744073709551615 would become -1 and
    // pass as an ordinary int. Capped at INT64_MAX it still fails the range check in Int.
    return Number(static_cast<double>(v), true, v > static_cast<number_unsigned_t>(INT64_MAX) ? INT64_MAX : static_cast<long long>(v));
  }
  bool number_float(number_float_t v, const string_t&) { return Number(v, false, 0); }
  bool string(string_t& v) {
    // Only the address is kept, because Value copies the text at once if it is wanted. Don't read
    // text_ after this callback has returned.
    text_ = &v;
    return Value(Kind::String);
  }
  bool binary(binary_t&) { return Value(Kind::Other); }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool key(string_t& k) {
    if (skip_ == 0) key_ = k;
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    parseError = "does not parse (at byte " + std::to_string(position) + ")";
    return false;
  }

  /// After the whole text: the faults only visible at the end.
  void Finish() {
    // A bare record has no "data" list to miss. For a whole file, "data": null counts as a missing
    // list, since Value returns before it sets sawData_.
    if (!fault.empty() || bare_) return;
    if (!sawData_) Fail("has no \"data\" list");
    else if (data.data.empty()) Fail("has an empty \"data\" list");
  }

 private:
  // The containers the reader looks into, from the outside in. The top of stack_ tells Value which
  // keys and which kinds of value are acceptable.
  enum class In { Root, Data, Level, Cells, Cell };
  enum class Kind { Null, Number, String, Other, Object, Array };

  // Keeps the first message only, and returns true so that the parser carries on and can still
  // discover a syntax error later in the text.
  bool Fail(std::string what) {
    if (fault.empty()) fault = std::move(what);
    return true;
  }
  // The number is the count of records begun, so it is the 1-based position in the list and not
  // the record's id.
  std::string Where() const { return bare_ ? "" : "record " + std::to_string(data.data.size()) + ": "; }
  // Needs at least one record. The places Level, Cells and Cell are entered only after one has
  // been appended.
  LevelData& Level() { return data.data.back(); }

  bool Number(double d, bool integral, long long v) {
    number_ = d;
    integral_ = integral;
    integer_ = v;
    return Value(Kind::Number);
  }

  /// A whole number for `key_`, or a fault.
  int Int(Kind k) {
    // A null reads as 0, which is also the default of the int fields.
    if (k == Kind::Null) return 0;
    if (k == Kind::Number) {
      if (integral_) {
        if (integer_ < INT32_MIN || integer_ > INT32_MAX) {
          Fail(Where() + "\"" + key_ + "\" is out of range");
          return 0;
        }
        return static_cast<int>(integer_);
      }
      // A whole number written as 60.0 is still the number the designer meant; 1e300 is whole
      // too, but out of range, and is refused before any conversion.
      if (auto v = wk::WholeNumberAs<int>(number_)) return *v;
      // Whole but too large for an int, such as 3000000000.0, gets the range message; 60.5 falls
      // through to the message below.
      if (std::isfinite(number_) && number_ == std::trunc(number_)) {
        Fail(Where() + "\"" + key_ + "\" is out of range");
        return 0;
      }
    }
    // Text, booleans and containers under a numeric key end here as well.
    Fail(Where() + "\"" + key_ + "\" is not a whole number");
    return 0;
  }

  /// A value (a scalar, or the start of a container) in the current place. A container the
  /// reader looks into reports its place through `opens`.
  bool Value(Kind k, std::optional<In>* opens = nullptr) {
    if (skip_ > 0 || !fault.empty()) return true;
    if (stack_.empty()) {
      if (bare_) {
        if (k == Kind::Object) {
          // The root object itself is the record, so it is created here and ParseLevelRecord finds
          // it at the front of the list.
          data.data.emplace_back();
          return Enter(opens, In::Level);
        }
        return Fail("is not a record");
      }
      if (k == Kind::Object) return Enter(opens, In::Root);
      return Fail("is not a record with a \"data\" list");
    }
    switch (stack_.back()) {
      case In::Root:
        // An unknown key is accepted without reporting a place. If its value is a container, Open
        // then skips all of it.
        if (key_ != "data") return true;
        if (k == Kind::Null) return true;
        if (k != Kind::Array) return Fail("has a \"data\" that is not a list");
        // Set before any element is seen, so that Finish can tell an empty list from an absent
        // one.
        sawData_ = true;
        return Enter(opens, In::Data);
      case In::Data:
        // Appended before the kind is checked, so that Where() already counts the faulty element.
        data.data.emplace_back();
        if (k != Kind::Object) return Fail(Where() + "is not a record");
        return Enter(opens, In::Level);
      case In::Level:
        if (key_ == "id") Level().id = Int(k);
        else if (key_ == "time") Level().time = Int(k);
        else if (key_ == "RowSize") Level().RowSize = Int(k);
        else if (key_ == "ColSize") Level().ColSize = Int(k);
        else if (key_ == "par") Level().par = Int(k);
        else if (key_ == "arrayData") {
          if (k == Kind::Null) return true;
          if (k != Kind::Array) return Fail(Where() + "\"arrayData\" is not a list");
          return Enter(opens, In::Cells);
        }
        return true;
      case In::Cells:
        if (k != Kind::Object) return Fail(Where() + "a cell is not a record");
        // The cell is appended first and its keys fill it in afterwards, in whatever order they
        // come; a missing key leaves the default.
        Level().arrayData.emplace_back();
        return Enter(opens, In::Cell);
      case In::Cell:
        if (key_ == "type") {
          if (k == Kind::Null) return true;
          if (k != Kind::String) return Fail(Where() + "a cell's \"type\" is not text");
          Level().arrayData.back().type = *text_;
        } else if (key_ == "dir") {
          Level().arrayData.back().dir = Int(k);
        }
        return true;
    }
    return true;
  }

  // Only notes the place; Open does the pushing. Scalars pass no `opens`, so for them nothing is
  // recorded.
  bool Enter(std::optional<In>* opens, In place) {
    if (opens) *opens = place;
    return true;
  }

  bool Open(bool object) {
    // While skipping, only the depth is counted. For {"extra":{"a":[1]}} skip_ goes to 1 and 2,
    // and the two closings bring it back to 0 with the root still on top of stack_.
    if (skip_ > 0 || !fault.empty()) {
      ++skip_;
      return true;
    }
    std::optional<In> place;
    Value(object ? Kind::Object : Kind::Array, &place);
    if (place && fault.empty()) {
      stack_.push_back(*place);
      key_.clear();
    } else {
      ++skip_;  // a container nobody reads, or the one that was refused
    }
    return true;
  }

  // Mirrors Open: each opening either raised skip_ or pushed one place, and the skipped ones are
  // the innermost, so they are undone first.
  bool Close() {
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    if (!stack_.empty()) stack_.pop_back();
    return true;
  }

  bool bare_;
  std::vector<In> stack_;
  // Depth of open containers whose contents are ignored; 0 while values are being read.
  int skip_ = 0;
  std::string key_;
  string_t* text_ = nullptr;
  // This and the next two fields are set together by Number just before Value runs. integer_ means
  // something only when integral_ is true.
  double number_ = 0;
  bool integral_ = false;
  long long integer_ = 0;
  bool sawData_ = false;
};

// Both kinds of failure return false. The callers report parseError first, so a text with a wrong
// field and a syntax error is described as not parsing.
bool Read(std::string_view text, Reader& r) {
  const bool ok = json::sax_parse(text.begin(), text.end(), &r);
  if (!ok || !r.parseError.empty()) {
    if (r.parseError.empty()) r.parseError = "does not parse";
    return false;
  }
  r.Finish();
  return r.fault.empty();
}

// ordered_json keeps keys in the order of insertion, so the order of these assignments is the
// order in the file. Plain json would sort them by name.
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
  // Leaving out 0 loses nothing, because a missing "par" reads back as 0.
  if (level.par > 0) j["par"] = level.par;
  return j;
}

}  // namespace

std::optional<Data> ParseData(std::string_view text, std::string* error) {
  Reader r(false);
  if (!Read(text, r)) {
    if (error) *error = r.parseError.empty() ? r.fault : r.parseError;
    return std::nullopt;
  }
  // A member of a local object is not moved implicitly on return; without std::move every level
  // would be copied.
  return std::move(r.data);
}

std::optional<LevelData> ParseLevelRecord(std::string_view text, std::string* error) {
  Reader r(true);
  if (!Read(text, r)) {
    if (error) *error = r.parseError.empty() ? r.fault : r.parseError;
    return std::nullopt;
  }
  if (r.data.data.empty()) {
    if (error) *error = "is not a record";
    return std::nullopt;
  }
  return std::move(r.data.data.front());
}

std::string DataToJson(const Data& d, int indent) {
  ordered_json root;
  ordered_json list = ordered_json::array();
  for (const LevelData& l : d.data) list.push_back(LevelJson(l));
  root["data"] = std::move(list);
  return root.dump(indent);
}

std::string LevelToJson(const LevelData& level, int indent) { return LevelJson(level).dump(indent); }

// The pointer leads into `d`, so it is good only as long as `d` lives and its list is not changed.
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
    // Nothing further can be checked: the cell positions below divide by ColSize, which must not
    // be 0.
    return faults;
  }
  if (level.time < 1) faults.push_back("time " + S(level.time) + " is below 1 second");
  const size_t need = static_cast<size_t>(level.RowSize) * static_cast<size_t>(level.ColSize);
  if (level.arrayData.size() < need)
    faults.push_back("arrayData holds " + S(level.arrayData.size()) + " cells, " + S(level.RowSize) +
                     " x " + S(level.ColSize) + " needs " + S(need));
  // Only cells that are both needed and present are checked; surplus cells are no fault.
  const size_t n = std::min(need, level.arrayData.size());
  for (size_t k = 0; k < n; ++k) {
    const CellData& c = level.arrayData[k];
    // With ColSize 3, element 7 is row 2, column 1, both counted from 0.
    const int r = static_cast<int>(k) / level.ColSize, col = static_cast<int>(k) % level.ColSize;
    auto t = TypeDataFromString(c.type);
    if (!t) {
      faults.push_back(Where(r, col) + "unknown type \"" + c.type + "\"");
      continue;
    }
    // The heading matters for cats and arrows alone; a fruit with dir 9 passes.
    if ((IsCatCode(*t) || *t == TypeData::ARROW) && (c.dir < 0 || c.dir > 3))
      faults.push_back(Where(r, col) + c.type + " heading " + S(c.dir) + " is outside 0..3");
  }
  return faults;
}

std::vector<CellData> PlayableCells(const LevelData& level, std::vector<std::string>* repairs) {
  // Negative sizes count as 0, since converting them straight to size_t would give an enormous
  // number.
  const size_t need = static_cast<size_t>(std::max(level.RowSize, 0)) *
                      static_cast<size_t>(std::max(level.ColSize, 0));
  std::vector<CellData> cells;
  cells.reserve(need);
  int unknown = 0, badHeading = 0;
  std::string firstUnknown, firstBadHeading;
  for (size_t k = 0; k < need && k < level.arrayData.size(); ++k) {
    const CellData& c = level.arrayData[k];
    auto t = TypeDataFromString(c.type);
    if (!t) {
      // Counts every case but remembers the first, so that many bad cells give one message.
      if (unknown++ == 0) firstUnknown = c.type;
      cells.push_back(CellData{"NONE", 0});
    } else if ((IsCatCode(*t) || *t == TypeData::ARROW) && (c.dir < 0 || c.dir > 3)) {
      // A cat must face one of the four ways; up is the heading a fresh cat has anyway.
      if (badHeading++ == 0) {
        const int col = level.ColSize > 0 ? static_cast<int>(k) % level.ColSize : 0;
        const int r = level.ColSize > 0 ? static_cast<int>(k) / level.ColSize : 0;
        firstBadHeading = c.type + " at cell (" + S(r) + ", " + S(col) + ") heading " + S(c.dir);
      }
      cells.push_back(CellData{c.type, 0});
    } else {
      cells.push_back(c);
    }
  }
  if (repairs && unknown > 0)
    repairs->push_back(S(unknown) + " cell(s) of unknown type (first \"" + firstUnknown + "\") left empty");
  if (repairs && badHeading > 0)
    repairs->push_back(S(badHeading) + " heading(s) outside 0..3 (first " + firstBadHeading + ") set to up");
  // Has to come before the resize, after which the sizes are equal. A 3 x 3 level with 7 cells
  // reports "7 of 9" and then gains two empty cells.
  if (repairs && cells.size() < need)
    repairs->push_back("arrayData holds " + S(level.arrayData.size()) + " of " + S(need) +
                       " cells, the rest left empty");
  cells.resize(need, CellData{"NONE", 0});
  return cells;
}

}  // namespace whiskers
