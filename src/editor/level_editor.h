// The level editor's model: the size, palette and save panels, the painted grid, saving and
// loading single level records, and the designer's extras (solve, playtest, pack, undo).
// Every message goes to the device log and to the status line the screen shows.
// Knows nothing of the window or of Dear ImGui: editor_view draws it, editor_script drives it.
#pragma once
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/level_data.h"

namespace whiskers {

/// What a cell or palette image shows: an icon of the sprite catalogue, turned clockwise.
struct CellImage {
  std::string sprite;    ///< catalogue name: "spriteNull", "fruit3", "worm2_Special", "Crab", ...
  float rotation = 0;    ///< degrees about the screen axis: 0, -90, -180, -270
  bool shown = false;
};

/// Draws a cell code on an image. An unknown name draws the empty cell.
void SetCellByType(const std::string& type, int dir, CellImage& img);
/// 0, 1, 2, 3 turn the image to 0, -90, -180, -270 degrees; anything else leaves it as it is.
void SetDir(int dir, CellImage& img);
/// The catalogue name of a cell code's icon ("spriteNull" for NONE and unknown names).
std::string IconOf(TypeData value);

/// An integer as a text input holds it: optional blanks and sign, digits; anything else is 0.
int ParseInputInt(std::string_view text);

/// One grid cell: an image that reacts to clicks.
class CellEditor {
 public:
  std::string type = "NONE";
  int dir = 0;
  CellImage _img;
  std::string name;
  bool active = false;

  int GetRow() const { return _row; }
  void SetRow(int r) { _row = r; }
  int GetColumn() const { return _column; }
  void SetColumn(int c) { _column = c; }
  /// Takes the record's code and heading and draws them.
  void UpdateUI(const CellData& data);
  /// Clears to NONE, heading 0.
  void UpdateUI();

 private:
  int _row = 0, _column = 0;
};

/// One palette entry.
class CellSelect {
 public:
  std::string typeCell;
  int dir = 0;
  CellImage img;
  void SetType(std::string type) { typeCell = std::move(type); }
  void SetDir(int d) { dir = d; }
  void UpdateUI() { SetCellByType(typeCell, dir, img); }
};

/// Keeps the grid cells; they are reused for every table and never destroyed.
class ObjectPool {
 public:
  explicit ObjectPool(int poolSize = 100);
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  /// The registered pool (the first one made that still lives), or null.
  static ObjectPool* Instance();

  int poolSize = 100;
  /// The first inactive cell, activated; or a new one, added to the pool.
  CellEditor* GetObject();
  void DeActiveAllCell();
  size_t size() const { return pool_.size(); }

 private:
  std::vector<std::unique_ptr<CellEditor>> pool_;
};

/// The solver's answer for the grid as it was when asked.
struct EditorSolve {
  enum class Verdict { Solvable, Unsolvable, Unknown };
  Verdict verdict = Verdict::Unknown;
  int taps = 0;          ///< taps of the tap order found
  bool shortest = false; ///< the order is a shortest one
  int states = 0;
  int bones = 0;
  /// Seconds of the clock the tap order leaves when played as a player would (see ClockLeft).
  double clockLeft = 0;
  /// Per tap, the cell (row, col) where the tapped cat or crab started.
  std::vector<std::pair<int, int>> tapCells;
  long revision = 0;     ///< the grid revision it was made for
  std::string Summary() const;
};

/// True when the answer proves the level can be won inside its time, walks and bones counted.
bool SolvableInTime(const EditorSolve& s);
/// Runs the solver on a record (blocking; the editor calls it on a worker).
EditorSolve SolveRecord(const LevelData& level);

class LevelEditor {
 public:
  struct Options {
    /// The assets folder; the level files live under it in directoryPath.
    std::string assetsRoot = "assets";
    std::string directoryPath = "DataLevelsGenerator/alllevel";
    /// Runs a playtest of a level file; returns the exit code. Empty: no playtest.
    std::function<int(const std::string& levelFile)> runGame;
    /// Where Pack writes, relative to the assets folder.
    std::string packPath = "DataLevelsGenerator/packed_levels.json";
  };
  explicit LevelEditor(Options options);
  ~LevelEditor();
  LevelEditor(const LevelEditor&) = delete;
  LevelEditor& operator=(const LevelEditor&) = delete;
  /// The registered editor, or null. A second editor made while one lives stays inert.
  static LevelEditor* Instance();
  bool isRegistered() const { return Instance() == this; }

  // ------------------------------------------------------------ the Part's fields
  CellData curCell{"NONE", 0};
  CellImage _uiCurCell;
  std::string _rowInput, _colInput, _timeIF, _nameFileIF;
  bool _uiCreateTable = true, _uiSelectTypeCell = false, _uiSave = false;
  std::vector<CellSelect> palette;  ///< the entries under _content, in order
  int gridColumns = 0;              ///< the grid layout's fixed column count
  std::vector<std::vector<CellEditor*>> grid;
  std::vector<CellEditor*> listCell;
  int row = 0, col = 0, time = 0, id = 0;
  std::string fileName;
  std::vector<std::string> options;     ///< _selectLevelDD's options
  int ddValue = 0;                      ///< _selectLevelDD's current index
  std::vector<std::string> arrayLevel;  ///< the saved files' contents, in the options' order
  std::optional<std::string> textAsset;
  std::string selectedFileName;
  std::string directoryPath;

  // ------------------------------------------------------------ commands
  void OnClickCreateTable();
  void OnClickNewTable();
  void OnClickSave();
  void OnClickEditLevel();
  void OnDDValueChanged(int index);
  void SetCurCellSelected(const std::string& type, int dir);
  /// A click on grid cell (r, c): paints the brush, or clears a cell that already holds it.
  void ClickCell(int r, int c);
  void CreateTable();
  void LoadDataToDropDown();
  void LoadAllJsonFile();

  // ------------------------------------------------------------ for designers
  /// Starts the solver on the grid in the background; the answer arrives in Poll.
  void OnClickSolve();
  /// Opens the grid in the game; the editor carries on when the game closes.
  void OnClickPlaytest();
  /// Writes every saved record of the folder into one level file.
  void OnClickPack();
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  /// Collects finished background work; call once a frame.
  void Poll();
  /// Waits for background work to finish, then collects it.
  void WaitForJobs();
  bool busy() const;
  bool playtesting() const { return playtest_.valid(); }

  /// The grid as a record (id and time from the fields).
  LevelData GridRecord() const;
  const std::optional<EditorSolve>& lastSolve() const { return solve_; }
  bool solving() const { return solveJob_.valid(); }
  long revision() const { return revision_; }
  const std::string& status() const { return status_; }
  std::string LevelFolder() const;

 private:
  void Log(const std::string& text);
  void Error(const std::string& text);
  void Warn(const std::string& text);
  bool ReadSize();
  void Paint(CellEditor& cell, const CellData& to);
  struct Edit {
    int index;
    CellData before, after;
  };

  Options opts_;
  ObjectPool pool_;
  std::string status_;
  std::vector<Edit> undo_, redo_;
  long revision_ = 0;
  std::optional<EditorSolve> solve_;
  std::future<EditorSolve> solveJob_;
  struct SaveCheck {
    int id = 0, time = 0;
  } saveCheck_;
  std::future<EditorSolve> saveCheckJob_;
  std::future<int> playtest_;
};

}  // namespace whiskers
