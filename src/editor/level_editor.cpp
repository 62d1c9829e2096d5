/*
 * Holds the level editor's state and actions: painting a grid of cells, undoing, saving and
 * loading numbered JSON levels, packing them, and solving or playtesting the grid. Input texts are
 * parsed when an action runs, and the table is built from pooled cells that grid and listCell both
 * point to. GridRecord turns those cells into the record that save, solve and playtest each work
 * on. Slow work runs in std::async jobs on copies of the record, and Poll must be called regularly
 * to collect the results and report them. One editor at a time is registered; a second one stays
 * inert.
 */
#include "editor/level_editor.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "engine/assets.h"
#include "engine/log.h"
#include "tools/level_tools.h"

namespace whiskers {
namespace {

LevelEditor* g_editor = nullptr;
ObjectPool* g_pool = nullptr;

// The casts to unsigned char matter: isspace is undefined for negative char values, which the
// bytes of UTF-8 text can be.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Accepts blanks around the number and a leading '+', which from_chars alone would refuse.
// Trailing characters, empty text and values outside int give false, and then *out is left
// untouched.
bool IsInteger(std::string_view text, int* out = nullptr) {
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty()) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return false;
  if (out) *out = v;
  return true;
}

// The size test comes first because the subtraction would wrap around for a string shorter than
// the suffix.
bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// Numbered files in number order (2 before 10), others after them by name.
bool OptionLess(const std::string& a, const std::string& b) {
  int x = 0, y = 0;
  const bool na = IsInteger(a, &x), nb = IsInteger(b, &y);
  if (na != nb) return na;
  // Equal numbers fall through to the text comparison, so "02" and "2" still have a fixed order,
  // "02" first.
  if (na && x != y) return x < y;
  return a < b;
}

// A zero wait asks for the state without blocking the frame. valid() has to be tested first, as
// waiting on a future with no job is undefined.
template <class T>
bool Ready(const std::future<T>& f) {
  return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

// ---------------------------------------------------------------- drawing

std::string IconOf(TypeData v) {
  const int colour = ColourOfCode(v);
  if (IsFruitCode(v)) return "fruit" + std::to_string(colour);
  if (IsNormalCatCode(v)) return "worm" + std::to_string(colour);
  if (IsSpecialCatCode(v)) return "worm" + std::to_string(colour) + "_Special";
  switch (v) {
    case TypeData::WOOL: return "Wool";
    case TypeData::BONE: return "Bone";
    case TypeData::FRUITSPECIAL: return "FruitSpecial";
    case TypeData::ARROW: return "Arrow";
    case TypeData::CRAB: return "Crab";
    default: return "spriteNull";
  }
}

// Each step is a quarter turn the negative way: dir 1 gives -90, dir 3 gives -270. A dir outside
// 0..3 leaves the rotation the image already had.
void SetDir(int dir, CellImage& img) {
  if (dir >= 0 && dir <= 3) img.rotation = -90.f * static_cast<float>(dir);
}

// Text that names no known type is drawn as NONE rather than refused. CellEditor::UpdateUI still
// keeps the original text in type, so it is only the picture that falls back.
void SetCellByType(const std::string& type, int dir, CellImage& img) {
  const TypeData value = TypeDataFromString(type).value_or(TypeData::NONE);
  img.shown = true;
  SetDir(dir, img);
  img.sprite = IconOf(value);
}

// 0 stands for "not a number" as well as a typed 0. Callers therefore treat zero and below as
// invalid or put a default in its place.
int ParseInputInt(std::string_view text) {
  int v = 0;
  return IsInteger(text, &v) ? v : 0;
}

void CellEditor::UpdateUI(const CellData& data) {
  type = data.type;
  dir = data.dir;
  SetCellByType(type, dir, _img);
}

void CellEditor::UpdateUI() { UpdateUI(CellData{"NONE", 0}); }

// ---------------------------------------------------------------- pool

ObjectPool::ObjectPool(int size) : poolSize(size) {
  // The first pool built becomes the shared instance; later ones work but do not replace it.
  if (!g_pool) g_pool = this;
  for (int i = 0; i < poolSize; ++i) pool_.push_back(std::make_unique<CellEditor>());
}

// Only the registered pool clears the pointer, so destroying another one leaves Instance() intact.
ObjectPool::~ObjectPool() {
  if (g_pool == this) g_pool = nullptr;
}

ObjectPool* ObjectPool::Instance() { return g_pool; }

// Reuses the first inactive cell and grows the pool when there is none. The cells are held by
// unique_ptr, so growth does not move them and the raw pointers in grid and listCell stay good. A
// reused cell still shows its old content; CreateTable resets it.
CellEditor* ObjectPool::GetObject() {
  for (auto& c : pool_)
    if (!c->active) {
      c->active = true;
      return c.get();
    }
  pool_.push_back(std::make_unique<CellEditor>());
  pool_.back()->active = true;
  return pool_.back().get();
}

// Frees the cells for reuse without destroying them. Pointers to them held by a table must be
// dropped or refilled along with this call, or two owners could end up painting one cell.
void ObjectPool::DeActiveAllCell() {
  for (auto& c : pool_) c->active = false;
}

// ---------------------------------------------------------------- solving

std::string EditorSolve::Summary() const {
  // Part of all three texts, for example "Solvable in 12 taps (shortest), 340 states searched".
  const std::string searched = std::to_string(states) + " states searched";
  switch (verdict) {
    case Verdict::Solvable:
      return "Solvable in " + std::to_string(taps) + " taps" + (shortest ? " (shortest)" : "") +
             ", " + searched;
    case Verdict::Unsolvable: return "Not solvable, " + searched;
    case Verdict::Unknown: break;
  }
  return "Unknown: the search gave up after " + searched;
}

// A winning tap order is not enough: the clock must also have time left after the taps are played
// at the assumed reaction speed.
bool SolvableInTime(const EditorSolve& s) {
  return s.verdict == EditorSolve::Verdict::Solvable && s.clockLeft > 0;
}

EditorSolve SolveRecord(const LevelData& level) {
  EditorSolve out;
  const SolveResult r = SolveLevelRobust(level);
  out.verdict = r.verdict == SolveResult::Verdict::Solvable     ? EditorSolve::Verdict::Solvable
                : r.verdict == SolveResult::Verdict::Unsolvable ? EditorSolve::Verdict::Unsolvable
                                                                : EditorSolve::Verdict::Unknown;
  out.taps = static_cast<int>(r.taps.size());
  out.shortest = r.shortest;
  out.states = r.states;
  out.bones = r.bones;
  // Worked out only for a solved level, since it needs the taps of a solution to time.
  if (r.solvable()) out.clockLeft = ClockLeft(level, r, kReactionSeconds);
  const SimBoard board = SimBoard::FromLevel(level);
  // A tap is an index over the cats followed by the crabs. With 3 cats, tap 2 is the last cat and
  // tap 4 is the second crab. It is turned into the piece's start cell, not the place it has
  // reached when tapped.
  for (int t : r.taps) {
    const size_t i = static_cast<size_t>(t);
    if (i < board.cats.size())
      out.tapCells.emplace_back(board.cats[i].startRow, board.cats[i].startCol);
    else if (i - board.cats.size() < board.crabs.size())
      out.tapCells.emplace_back(board.crabs[i - board.cats.size()].startRow,
                                board.crabs[i - board.cats.size()].startCol);
  }
  return out;
}

// ---------------------------------------------------------------- editor

LevelEditor::LevelEditor(Options options)
    : directoryPath(options.directoryPath), opts_(std::move(options)) {
  // Returning here leaves the palette and the level list empty, and g_editor keeps pointing at the
  // first editor.
  if (g_editor) {
    wk::DeviceLog::Warning("LevelEditor: an editor is open already; this one stays inert");
    return;
  }
  g_editor = this;
  // The palette: one entry per code, four headings for cats and arrows, two for crabs.
  wk::DeviceLog::Info(std::to_string(kTypeDataCount));
  for (int v = 0; v < kTypeDataCount; ++v) {
    const auto t = static_cast<TypeData>(v);
    // Types without a heading get a single entry with dir 0; a crab gets dirs 0 and 1.
    const int dirs = IsCatCode(t) || t == TypeData::ARROW ? 4 : t == TypeData::CRAB ? 2 : 1;
    for (int d = 0; d < dirs; ++d) {
      CellSelect entry;
      entry.SetType(std::string(ToString(t)));
      entry.SetDir(d);
      entry.UpdateUI();
      palette.push_back(std::move(entry));
    }
  }
  SetCellByType(curCell.type, curCell.dir, _uiCurCell);
  _uiSelectTypeCell = false;
  _uiSave = false;
  _uiCreateTable = true;
  LoadDataToDropDown();
}

// An inert editor returns at once, so it cannot unregister the active one. The registered one lets
// its jobs end and reports their results while its members still exist.
LevelEditor::~LevelEditor() {
  if (g_editor != this) return;
  WaitForJobs();
  g_editor = nullptr;
}

LevelEditor* LevelEditor::Instance() { return g_editor; }

// Log, Error and Warn each overwrite status_, so after several messages the status line shows the
// last one while the device log has them all.
void LevelEditor::Log(const std::string& text) {
  wk::DeviceLog::Info(text);
  status_ = text;
}

void LevelEditor::Error(const std::string& text) {
  wk::DeviceLog::Error(text);
  status_ = text;
}

void LevelEditor::Warn(const std::string& text) {
  wk::DeviceLog::Warning(text);
  status_ = text;
}

std::string LevelEditor::LevelFolder() const { return opts_.assetsRoot + "/" + directoryPath; }

void LevelEditor::SetCurCellSelected(const std::string& type, int dir) {
  if (!isRegistered()) return;
  curCell.type = type;
  curCell.dir = dir;
  wk::DeviceLog::Info(type);
  wk::DeviceLog::Info(std::to_string(dir));
  status_ = "Brush: " + type + ", dir " + std::to_string(dir);
  SetCellByType(curCell.type, curCell.dir, _uiCurCell);
}

// Click, undo and redo all paint through here. The revision only goes up, so undoing an edit gives
// a new number even though the grid looks as it did before.
void LevelEditor::Paint(CellEditor& cell, const CellData& to) {
  cell.UpdateUI(to);
  ++revision_;
}

void LevelEditor::ClickCell(int r, int c) {
  if (!isRegistered() || r < 0 || c < 0 || r >= static_cast<int>(grid.size()) ||
      c >= static_cast<int>(grid[static_cast<size_t>(r)].size()))
    return;
  CellEditor& cell = *grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
  const CellData before{cell.type, cell.dir};
  // Clicking a cell that already matches the brush in type and dir erases it, so a second click
  // takes back the first.
  const CellData after = before == curCell ? CellData{"NONE", 0} : curCell;
  // Reached when an empty cell is clicked with an empty brush; it adds no undo step and keeps the
  // redo list.
  if (after == before) return;
  undo_.push_back({r * col + c, before, after});
  // A new edit starts a new branch, so the undone steps can no longer be replayed on top of it.
  redo_.clear();
  Paint(cell, after);
}

// Moves the latest edit from undo_ to redo_ and paints its old value; Redo does the reverse with
// the new value. Edits name cells by index, and CreateTable clears both lists because an index
// means nothing in another table.
bool LevelEditor::Undo() {
  if (undo_.empty()) return false;
  const Edit e = undo_.back();
  undo_.pop_back();
  if (e.index >= 0 && static_cast<size_t>(e.index) < listCell.size())
    Paint(*listCell[static_cast<size_t>(e.index)], e.before);
  redo_.push_back(e);
  return true;
}

bool LevelEditor::Redo() {
  if (redo_.empty()) return false;
  const Edit e = redo_.back();
  redo_.pop_back();
  if (e.index >= 0 && static_cast<size_t>(e.index) < listCell.size())
    Paint(*listCell[static_cast<size_t>(e.index)], e.after);
  undo_.push_back(e);
  return true;
}

bool LevelEditor::ReadSize() {
  row = ParseInputInt(_rowInput);
  col = ParseInputInt(_colInput);
  // The board builds nothing larger, and a huge table would only exhaust memory.
  if (row <= 0 || col <= 0 || row > kMaxBoardSide || col > kMaxBoardSide) {
    Log("Row And Column Not Valid");
    return false;
  }
  return true;
}

void LevelEditor::OnClickCreateTable() {
  if (!isRegistered() || !ReadSize()) return;
  CreateTable();
  _uiSelectTypeCell = true;
  _uiSave = true;
  _uiCreateTable = false;
}

void LevelEditor::CreateTable() {
  grid.assign(static_cast<size_t>(std::max(row, 0)), {});
  listCell.clear();
  // Has to precede the loop, so that GetObject can hand the old table's cells out again instead of
  // growing the pool.
  pool_.DeActiveAllCell();
  gridColumns = col;
  for (int i = 0; i < row; ++i) {
    grid[static_cast<size_t>(i)].assign(static_cast<size_t>(col), nullptr);
    for (int j = 0; j < col; ++j) {
      CellEditor* cell = pool_.GetObject();
      cell->UpdateUI();
      cell->name = "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
      grid[static_cast<size_t>(i)][static_cast<size_t>(j)] = cell;
      // Filled row by row: with 5 columns, cell (2, 3) is entry 2 * 5 + 3 = 13, the index undo
      // steps use and the order of arrayData in a record.
      listCell.push_back(cell);
      cell->SetRow(i);
      cell->SetColumn(j);
    }
  }
  undo_.clear();
  redo_.clear();
  // The last solve result described the old table, so it goes too.
  solve_.reset();
  ++revision_;
}

void LevelEditor::OnClickNewTable() {
  if (!isRegistered()) return;
  pool_.DeActiveAllCell();
  grid.clear();
  listCell.clear();
  undo_.clear();
  redo_.clear();
  solve_.reset();
  ++revision_;
  _uiSave = false;
  _uiSelectTypeCell = false;
  _uiCreateTable = true;
}

// Copies the grid into a free-standing record that jobs can use while painting goes on. The id and
// time come from the members, which saving sets; solve and playtest put their own values in the
// copy.
LevelData LevelEditor::GridRecord() const {
  LevelData l;
  l.id = id;
  l.time = time;
  l.RowSize = row;
  l.ColSize = col;
  for (const CellEditor* c : listCell) l.arrayData.push_back({c->type, c->dir});
  return l;
}

void LevelEditor::OnClickSave() {
  if (!isRegistered()) return;
  // A text input always holds a text, so the "left empty" checks of the inputs come below.
  time = ParseInputInt(_timeIF);
  fileName = Trim(_nameFileIF);
  if (time <= 0) {
    Log("Time Not Valid");
    return;
  }
  if (fileName.empty()) {
    Log("FileName Không Được Bỏ Trống!!!");
    return;
  }
  // The file name doubles as the level id, so it must be a whole number: "12" writes 12.json with
  // id 12.
  if (!IsInteger(fileName, &id)) {
    Log("File Name Not Valid");
    return;
  }
  if (id <= 0) {
    Log("FileName Must > 0");
    return;
  }
  const std::string folder = LevelFolder();
  const std::string path = folder + "/" + fileName + ".json";
  const LevelData record = GridRecord();
  // Success is only claimed once the file is really there.
  if (!wk::Assets::CreateFolder(folder) || !wk::Assets::WriteText(path, LevelToJson(record, 2))) {
    Error("Save failed: cannot write " + path);
    return;
  }
  Log("Save Succes");
  Log("File saved to: " + path);
  // Refill the list so the file just saved can be opened at once.
  const std::string keep = fileName;
  LoadDataToDropDown();
  const auto it = std::find(options.begin(), options.end(), keep);
  if (it != options.end()) OnDDValueChanged(static_cast<int>(it - options.begin()));
  // The refill said how many files it read; the line at the bottom confirms the save instead.
  status_ = "File saved to: " + path;
  // A level nobody can win is worth a warning; it is saved all the same.
  if (saveCheckJob_.valid()) saveCheckJob_.wait();
  // The solve result carries no id or time limit, so they are kept here for the warning Poll may
  // give.
  saveCheck_ = {record.id, record.time};
  // Solving can take long, so it runs after the file is written and does not delay the save.
  saveCheckJob_ = std::async(std::launch::async, [record] { return SolveRecord(record); });
}

void LevelEditor::LoadDataToDropDown() {
  const std::string folder = LevelFolder();
  options.clear();
  if (!wk::Assets::FolderExists(folder)) {
    Error("Thư mục không tồn tại: " + folder);
  } else {
    // The option is the name without its five-character ending: "12.json" is listed as "12".
    for (const std::string& f : wk::Assets::ListFolder(folder))
      if (EndsWith(f, ".json")) options.push_back(f.substr(0, f.size() - 5));
    std::sort(options.begin(), options.end(), OptionLess);
  }
  // Must run before the clamp, because it removes names whose files cannot be read and so may
  // shorten the list.
  LoadAllJsonFile();
  // Keeps the old choice where it can: index 7 in a list of 5 becomes 4, and an empty list gives
  // 0.
  ddValue = std::clamp(ddValue, 0, std::max(0, static_cast<int>(options.size()) - 1));
  if (!arrayLevel.empty()) {
    selectedFileName = options[static_cast<size_t>(ddValue)];
    textAsset = arrayLevel[static_cast<size_t>(ddValue)];
  } else {
    selectedFileName.clear();
    textAsset.reset();
  }
}

void LevelEditor::LoadAllJsonFile() {
  arrayLevel.clear();
  const std::string folder = LevelFolder();
  if (!wk::Assets::FolderExists(folder)) {
    Error("Thư mục không tồn tại: " + folder);
    return;
  }
  std::vector<std::string> kept;
  for (const std::string& name : options) {
    std::optional<std::string> text = wk::Assets::ReadPath(folder + "/" + name + ".json");
    if (!text) {
      Error("Cannot read " + folder + "/" + name + ".json");
      // A file that cannot be read is left out of both lists, so one bad file does not stop the
      // rest from loading.
      continue;
    }
    kept.push_back(name);
    arrayLevel.push_back(std::move(*text));
  }
  options = std::move(kept);  // the list and the files stay in step
  Log("Loaded " + std::to_string(arrayLevel.size()) + " text assets.");
}

// Only selects: the text read by the last refill is copied to textAsset, and the grid does not
// change until OnClickEditLevel.
void LevelEditor::OnDDValueChanged(int index) {
  if (index < 0 || static_cast<size_t>(index) >= options.size()) return;
  ddValue = index;
  selectedFileName = options[static_cast<size_t>(index)];
  textAsset = arrayLevel[static_cast<size_t>(index)];
}

void LevelEditor::OnClickEditLevel() {
  if (!isRegistered()) return;
  if (!textAsset) {
    Log("Bạn Chưa Tạo Level Nào");
    return;
  }
  std::string error;
  std::optional<LevelData> level = ParseLevelRecord(*textAsset, &error);
  if (!level) {
    Error(selectedFileName + ".json " + error);
    return;
  }
  // The size goes through the text inputs so that ReadSize applies the same limits as for a table
  // made by hand.
  _rowInput = std::to_string(level->RowSize);
  _colInput = std::to_string(level->ColSize);
  if (!ReadSize()) return;
  CreateTable();
  _uiSelectTypeCell = true;
  _uiSave = true;
  _uiCreateTable = false;
  _timeIF = std::to_string(level->time);
  _nameFileIF = std::to_string(level->id);
  // A short or damaged cell list loads as the game would play it: missing cells empty.
  std::vector<std::string> repairs;
  const std::vector<CellData> cells = PlayableCells(*level, &repairs);
  // Cells are set directly, not through Paint, so loading a level counts as one revision and
  // leaves no undo steps.
  for (size_t k = 0; k < listCell.size() && k < cells.size(); ++k) listCell[k]->UpdateUI(cells[k]);
  for (const std::string& r : repairs) Warn(selectedFileName + ".json: " + r);
  ++revision_;
}

void LevelEditor::OnClickSolve() {
  // valid() stays true until Poll collects the result, so a second click during a solve does
  // nothing.
  if (!isRegistered() || listCell.empty() || solveJob_.valid()) return;
  LevelData record = GridRecord();
  // A blank, zero or negative time is solved as 1 second, so the clock is positive even before a
  // time is entered.
  record.time = std::max(ParseInputInt(_timeIF), 1);
  const long rev = revision_;
  Log("Solving...");
  // The record is captured by value, so the worker never reads the grid. The revision at the start
  // travels with the result and shows which state of the grid it belongs to.
  solveJob_ = std::async(std::launch::async, [record, rev] {
    EditorSolve s = SolveRecord(record);
    s.revision = rev;
    return s;
  });
}

void LevelEditor::OnClickPlaytest() {
  if (!isRegistered() || listCell.empty() || playtest_.valid()) return;
  if (!opts_.runGame) {
    Error("Playtest: the game cannot be started from here");
    return;
  }
  LevelData record = GridRecord();
  record.id = 1;  // the game starts the record with id 1 at level index 0
  // With no usable time in the input, the playtest gets 60 seconds.
  record.time = ParseInputInt(_timeIF) > 0 ? ParseInputInt(_timeIF) : 60;
  std::error_code ec;
  const std::string path =
      (std::filesystem::temp_directory_path(ec) /
       ("whiskers-playtest-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".json"))
          .string();
  if (!wk::Assets::WriteText(path, DataToJson(Data{{record}}, 2))) {
    Error("Playtest: cannot write " + path);
    return;
  }
  Log("Playtest: " + path);
  // The runner is copied into the job and its return value is the exit code Poll reports. The
  // editor goes on drawing while the game runs.
  playtest_ = std::async(std::launch::async, [run = opts_.runGame, path] { return run(path); });
}

void LevelEditor::OnClickPack() {
  if (!isRegistered()) return;
  // Reads the folder again, so the pack holds what is saved on disk and not unsaved changes in the
  // grid.
  LoadDataToDropDown();
  Data all;
  for (size_t i = 0; i < arrayLevel.size(); ++i) {
    std::string error;
    // A record that does not parse is reported and left out; the others are still packed.
    if (auto l = ParseLevelRecord(arrayLevel[i], &error)) all.data.push_back(std::move(*l));
    else Error(options[i] + ".json " + error);
  }
  if (all.data.empty()) {
    Log("Pack: no level records in " + LevelFolder());
    return;
  }
  // Ordered by id, as file names need not match the ids inside. Records with the same id stay in
  // list order.
  std::stable_sort(all.data.begin(), all.data.end(),
                   [](const LevelData& a, const LevelData& b) { return a.id < b.id; });
  int faults = 0;
  for (size_t i = 0; i < all.data.size(); ++i) {
    faults += static_cast<int>(ValidateLevel(all.data[i]).size());
    // Ids 1, 2, 4 give one fault, since the third record should have id 3. Faults are counted for
    // the message and do not stop the pack from being written.
    if (all.data[i].id != static_cast<int>(i) + 1) ++faults;
  }
  // One record per line, as whiskers-levels writes it: small diffs per level.
  std::string text = "{\"data\":[\n";
  for (size_t i = 0; i < all.data.size(); ++i) {
    text += LevelToJson(all.data[i], -1);
    // JSON allows no comma after the last element, so the last record gets a bare line break.
    text += i + 1 < all.data.size() ? ",\n" : "\n";
  }
  text += "]}\n";
  const std::string path = opts_.assetsRoot + "/" + opts_.packPath;
  if (!wk::Assets::WriteText(path, text)) {
    Error("Pack failed: cannot write " + path);
    return;
  }
  Log("Packed " + std::to_string(all.data.size()) + " levels into " + path +
      (faults ? " (" + std::to_string(faults) + " fault(s): ids must run 1..N)" : ""));
}

bool LevelEditor::busy() const {
  return solveJob_.valid() || saveCheckJob_.valid() || playtest_.valid();
}

// Never blocks. get() empties the future, which ends busy() for that job and lets the next one
// start. If several finish together, the status line keeps the message handled last.
void LevelEditor::Poll() {
  if (Ready(solveJob_)) {
    solve_ = solveJob_.get();
    Log(solve_->Summary());
  }
  if (Ready(saveCheckJob_)) {
    const EditorSolve s = saveCheckJob_.get();
    // Silent when the level can be won in time, so the line confirming the save stays up.
    if (!SolvableInTime(s))
      Warn("Level " + std::to_string(saveCheck_.id) + " is not solvable within " +
           std::to_string(saveCheck_.time) + " s (" + s.Summary() + "); saved anyway");
  }
  if (Ready(playtest_)) {
    const int code = playtest_.get();
    Log("Playtest ended (exit " + std::to_string(code) + ")");
  }
}

// wait() leaves each result in its future, so the closing Poll finds them all ready and reports
// them in the usual way.
void LevelEditor::WaitForJobs() {
  if (solveJob_.valid()) solveJob_.wait();
  if (saveCheckJob_.valid()) saveCheckJob_.wait();
  if (playtest_.valid()) playtest_.wait();
  Poll();
}

}  // namespace whiskers
