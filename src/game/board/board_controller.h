// The board of the game: chooses the level file, builds a level's grid of cell objects (fruit
// cells, cats, crabs), sizes the background, and counts the cats still on the board: when the
// last one has left, the level is won.
//
// The grid is the truth about cells during a level: one object per cell, never moved to another
// cell; what stands there is the object's `type`. Display objects are rebuilt from it at every
// level start. Fruit cells and body lines come from the pools; cats and crabs are made for each
// level and destroyed when the board is cleared.
//
// Where the level file comes from, in order of preference: the remote text "data_level" (kept in
// the store by remote configuration), the shipped file assets/DataLevelsGenerator/data_level.json,
// the built-in copy compiled into the game. A source that is missing or broken is logged in one
// line and the next one is used; the board never builds a broken level.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"
#include "engine/singleton.h"
#include "game/board/base_cell.h"
#include "game/board/data_sprite.h"
#include "game/board/level_data.h"
#include "game/board/type_data.h"

namespace wk {
class Node;
class Sprite;
class ParticleEffect;
class Texture;
}

namespace whiskers {

class Worm;
class Fruit;
class Crab;

/// The remote configuration's level file: the value kept under "data_level" in the key-value
/// store by the last successful fetch, or empty when there is none. Remote configuration is the
/// only writer; the board only reads it when the main scene is loaded.
std::string RemoteLevelText();

/// The largest level file the game reads, in bytes: "maxLevelFileBytes" of
/// assets/config/levels.json, kDefaultLevelFileCap without it. Read at every call.
size_t LevelFileCap();

/// Centre of cell (r, c) on a board of `rows` x `cols`, world units: x = c - (cols - 1) / 2,
/// y = (rows - 1) / 2 - r.
wk::Vec2 CellCenter(int r, int c, int rows, int cols);
/// Name of a fruit cell or cat object: "NONE (2, 3)", "WORM (0, 4)".
std::string CellName(TypeCell kind, int r, int c);
/// Name of a crab object: "CRAB(1, 2)".
std::string CrabName(int r, int c);

class BoardController : public wk::Singleton<BoardController> {
 public:
  BoardController();
  ~BoardController() override;

  // --- level file ---
  /// The level file text in use. Starts as the built-in file.
  std::string _dataLevels;
  /// Number of records in the file in use.
  int numberLevel = 0;
  /// The file in use, parsed: a text is parsed once and kept, so level starts and reloads of
  /// "Main" find it ready.
  std::shared_ptr<const Data> Parsed() const;
  /// Where the shipped file was looked for.
  std::string path = "DataLevelsGenerator";

  // --- the level being played ---
  /// grid[row][col]: the object on each cell; empty between levels.
  std::vector<std::vector<BaseCell*>> grid;
  int _row = 0;
  int _col = 0;
  /// The current level's cell records, exactly _row * _col of them.
  std::vector<CellData> _arrayGridData;
  /// Every cat made for this level, in creation order (cats that left stay here, hidden).
  std::vector<Worm*> listWormInit;
  /// Cats still on the board.
  std::vector<Worm*> listWormCurrent;
  /// The cells made as FRUIT or FRUITSPECIAL.
  std::vector<Fruit*> listFruit;
  std::vector<Crab*> listCrab;
  /// Cats that have not left the board yet.
  int countWorm = 0;
  /// Colour chosen by the last magic booster; 0 at first, kept between levels.
  int prevRandom = 0;

  // --- scene objects ---
  std::shared_ptr<const DataSpriteSO> dataSO;
  /// Parent node of the cats.
  wk::Node* _parentCell = nullptr;
  /// Tiled board background and its frame.
  wk::Sprite* _bgTiles = nullptr;
  wk::Sprite* _frame = nullptr;
  /// Scaled to the board size.
  wk::Node* _mask = nullptr;
  wk::ParticleEffect* _magicEffect = nullptr;
  /// What a cat and a crab are made from (Worm::Create and Crab::Create unless a test swaps them).
  std::function<Worm*(wk::Node* parent)> wormTemplate;
  std::function<Crab*(wk::Node* parent)> crabTemplate;

  /// Builds the board object of the main scene under `parent`: background, frame, mask, the
  /// cats' parent, the magic effect, and the two pools. Chooses the level file (LoadDataRemote).
  /// The board is kept alive across loads of "Main" and chooses the level file again after each.
  static BoardController* Create(wk::Node* parent = nullptr);
  /// Queues the painting of the board's own pictures (wk::Warmup).
  static void QueueArt();
  /// Queues the parsing of the level files the board will choose from (built-in, remote, shipped),
  /// so that building the main scene finds them parsed.
  static void QueueLevelFiles();

  /// Registers the single board, then chooses the level file (LoadDataRemote).
  void Awake() override;
  /// After a later load of "Main": back to the built-in file, then chooses again.
  void OnSceneLoaded(const std::string& scene) override;

  // --- choosing the level file ---
  /// Remote text when non-empty and sound, else the shipped file. Runs when the board is created.
  void LoadDataRemote();
  /// Reads the shipped file; inside a package archive ("://" in the path) it is read in a
  /// background routine and the file in use stays until it arrives.
  void LoadDataDefault();
  /// Starts the background read of a packaged file; on success its text becomes the level file.
  void LoadJsonFromStreamingAssets(const std::string& filePath);
  /// Makes `json` the level file in use and counts its records. A text that does not parse, has
  /// no "data" list or an empty one is refused (logged with `source`, the file in use stays):
  /// returns false.
  bool LoadDataFromJson(const std::string& json, const std::string& source = "level file");
  /// A level file that replaces every choice for the rest of the run (the --levels option):
  /// loaded now and again after every load of "Main". False (and nothing pinned) when refused.
  bool PinLevelFile(const std::string& json, const std::string& source);

  // --- the current level ---
  /// Parses the file in use afresh, logs `index`, and returns the first record whose id is
  /// CurLevel + 1, or nothing. The caller passes CurLevel.
  std::optional<LevelData> GetDataLevelByIndex(int index);
  /// Reads the record of CurLevel (or, when the file has none or it is unplayable, the record
  /// with id 1, then the built-in one), sets _row, _col, _arrayGridData and the play clock.
  /// Whatever had to be mended is logged in one line naming the file in use.
  void GetDataCurLevel();

  // --- building and clearing ---
  /// DeActiveBoard, GetDataCurLevel, SetUpBGTable, InitBoard, CheckLevelTutorial.
  void InitGamePlay();
  /// Hides the background, returns fruit cells and lines to their pools, destroys cats and crabs.
  void DeActiveBoard();
  void SetUpBGTable();
  void InitBoard();
  void InitAObject(TypeData type, int dir, int r, int c);
  void InitAFruit(TypeCell kind, int id, std::shared_ptr<wk::Texture> sprite, int r, int c, int dir);
  void InitAWorm(TypeCell kind, int dir, int id, int r, int c, bool special);
  void InitACrab(TypeCell kind, int dir, int r, int c);
  /// Level index 0: the tutorial points at a random cat; level index 7: at the first special cat.
  void CheckLevelTutorial();

  // --- during play ---
  /// A cat has left the board; the count reaching 0 wins the level (once).
  void UpdateCountWorm();
  /// Drops `cat` from listWormCurrent if it is there.
  void RemoveWorm(Worm* cat);
  bool HasAWormMoving() const;
  /// No current cat moving, and at least one covering more than one cell.
  bool CanUndo() const;
  int GetRow() const { return _row; }
  int GetCol() const { return _col; }
  /// The object on cell (r, c), or null off the board.
  BaseCell* GetCell(int r, int c) const;
  /// World position of the centre of cell (r, c) of the current board.
  wk::Vec3 CellPosition(int r, int c) const;

  // --- boosters (defined with the boosters) ---
  /// Shrinks every current cat that covers more than one cell back to its start length.
  void Shrink();
  /// Recolours every uneaten fruit and every current cat to one new colour.
  void Magic();

 private:
  /// Makes `json` the file in use, or logs "<what> refused: <fault>; <fallback>" and keeps the
  /// file in use.
  bool Adopt(const std::string& json, const std::string& what, const std::string& fallback);
  void UseBuiltIn();
  wk::Routine ReadPackagedLevels(std::string filePath);

  /// The file in use as the log names it ("Remote level file", "Shipped level file <path>", ...).
  std::string sourceName_;
  bool wonThisLevel_ = false;
  /// The level file was chosen while this load of "Main" was being built.
  bool chosenThisLoad_ = false;
  std::string pinned_;
  wk::RoutineHandle packagedRead_;
  size_t fileCap_ = kDefaultLevelFileCap;  // LevelFileCap() as read at the last choice of file
};

}  // namespace whiskers
