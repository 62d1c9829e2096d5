// The board: level file choice, level setup and the cat count.
#include "game/board/board_controller.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/assets.h"
#include "engine/config_file.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/warmup.h"
#include "game/board/board_art.h"
#include "game/board/crab.h"
#include "game/board/fruit.h"
#include "game/board/pooling.h"
#include "game/cat/worm.h"
#include "game/play/game_controller.h"
#include "game/play/tutorial.h"
#include "game/progress/pre_data.h"
#include "game/screens/popup_controller.h"

namespace whiskers {

namespace {

std::string S(int v) { return std::to_string(v); }

// Level files parsed so far, by their text: every level start (and every reload of "Main")
// finds its file here instead of parsing it again. A run meets few sources (built-in, shipped,
// remote, pinned); the last few are kept.
std::shared_ptr<const Data> ParsedOnce(const std::string& json, std::string* error = nullptr) {
  struct Entry {
    std::string text;
    std::shared_ptr<const Data> data;
  };
  static std::vector<Entry> cache;
  for (const Entry& e : cache)
    if (e.text.size() == json.size() && e.text == json) return e.data;
  auto d = ParseData(json, error);
  if (!d) return nullptr;
  auto parsed = std::make_shared<const Data>(std::move(*d));
  constexpr size_t kKept = 4;
  if (cache.size() >= kKept) cache.erase(cache.begin());
  cache.push_back({json, parsed});
  return parsed;
}

std::shared_ptr<const Data> BuiltInData() {
  static const std::shared_ptr<const Data> data = ParsedOnce(std::string(BuiltInLevelText()));
  return data;
}

/// Record count of the built-in file, counted once: it never changes during a run.
int BuiltInCount() {
  const auto d = BuiltInData();
  return d ? static_cast<int>(d->data.size()) : 0;
}

// The shipped file is read again only when it changed on disk (a package's files never do).
std::optional<std::string> ReadShippedOnce(const std::string& path, std::string* error, size_t cap) {
  struct Seen {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    size_t cap = 0;
    std::optional<std::string> text;
  };
  static Seen seen;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto time = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
  if (!ec && seen.text && seen.path == path && seen.size == size && seen.time == time && seen.cap == cap)
    return seen.text;
  auto text = wk::Assets::ReadPath(path, error, cap);
  if (ec) return text;  // not a plain file: nothing to compare with next time
  seen = {path, size, time, cap, text};
  return text;
}

// The frame of the board size in play; another size is cut when it comes (the last one is let
// go, so a long play keeps one frame, whatever sizes it met).
std::shared_ptr<wk::Texture> FrameFor(int rows, int cols) {
  static std::pair<int, int> size{0, 0};
  static std::shared_ptr<wk::Texture> tex;
  if (!tex || size != std::pair{rows, cols}) {
    tex.reset();
    tex = MakeBoardFrameTexture(rows, cols);
    size = {rows, cols};
  }
  return tex;
}

// The board's other pictures, painted once for every board size.
const std::shared_ptr<wk::Texture>& TileTexture() {
  static const std::shared_ptr<wk::Texture> tex = MakeBoardTileTexture();
  return tex;
}
const std::shared_ptr<wk::Texture>& HaloTexture() {
  static const std::shared_ptr<wk::Texture> tex = MakeSpecialFruitHalo();
  return tex;
}

constexpr float kDefaultLevelTime = 60;

}  // namespace

std::string RemoteLevelText() { return wk::KeyValueStore::Get().GetString("data_level", ""); }

struct LevelFileSettings {
  int maxLevelFileBytes = static_cast<int>(kDefaultLevelFileCap);
};

void FromJson(const wk::Json& j, LevelFileSettings& s) { wk::ReadField(j, "maxLevelFileBytes", s.maxLevelFileBytes); }

size_t LevelFileCap() {
  LevelFileSettings s;
  const LevelFileSettings d;
  wk::ConfigFile file("config/levels.json");
  if (file.Read(s)) file.Range("maxLevelFileBytes", s.maxLevelFileBytes, 1024, 1 << 30, d.maxLevelFileBytes);
  return static_cast<size_t>(s.maxLevelFileBytes);
}

wk::Vec2 CellCenter(int r, int c, int rows, int cols) {
  return {static_cast<float>(c) - static_cast<float>(cols - 1) * 0.5f,
          static_cast<float>(rows - 1) * 0.5f - static_cast<float>(r)};
}

std::string CellName(TypeCell kind, int r, int c) {
  return std::string(ToString(kind)) + " (" + S(r) + ", " + S(c) + ")";
}

std::string CrabName(int r, int c) { return "CRAB(" + S(r) + ", " + S(c) + ")"; }

// ---------------------------------------------------------------- creation

BoardController::BoardController()
    : wormTemplate(&Worm::Create), crabTemplate(&Crab::Create) {
  UseBuiltIn();
  dataSO = DataSpriteSO::ForPlay();
}

BoardController::~BoardController() = default;

void BoardController::QueueArt() {
  wk::Warmup::Add([] { PaintBoardFrame(); });
  wk::Warmup::Add([] { TileTexture(); });
  wk::Warmup::Add([] { HaloTexture(); });
}

BoardController* BoardController::Create(wk::Node* parent) {
  wk::Node* n = parent ? parent->CreateChild("BoardController") : wk::World::Get().CreateNode("BoardController");

  // Drawn at half size on a node scaled by two, so one repeat of the tiles is two cells.
  wk::Node* frameNode = n->CreateChild("Frame");
  frameNode->localScale = {2, 2};
  auto* frame = frameNode->AddComponent<wk::Sprite>();
  frame->sortingOrder = -20;
  wk::Node* bgNode = n->CreateChild("BGTiles");
  bgNode->localScale = {2, 2};
  auto* bg = bgNode->AddComponent<wk::Sprite>();
  bg->sprite = TileTexture();
  bg->drawMode = wk::SpriteDrawMode::Tiled;
  bg->sortingOrder = -10;
  wk::Node* mask = n->CreateChild("Mask");
  wk::Node* cells = n->CreateChild("Cells");
  wk::Node* magicNode = n->CreateChild("MagicEffect");
  auto* magic = magicNode->AddComponent<wk::ParticleEffect>();
  magic->count = 60;
  magic->lifetime = 1.2f;
  magic->speedMin = 2;
  magic->speedMax = 6;
  magic->startSize = 0.35f;
  magic->startColor = wk::Color::RGB(0xfff3a0);
  magic->endColor = wk::Color::RGB(0xff8ad8, 0);
  magic->sortingOrder = 20;
  n->CreateChild("FruitPooling")->AddComponent<FruitPooling>();
  n->CreateChild("LinePooling")->AddComponent<LinePooling>();

  auto* board = n->AddComponent<BoardController>();
  board->_bgTiles = bg;
  board->_frame = frame;
  board->_mask = mask;
  board->_parentCell = cells;
  board->_magicEffect = magic;
  board->SetKeepAlive(true);
  // Nothing is shown until a level is built.
  bgNode->SetActive(false);
  frameNode->SetActive(false);
  return board;
}

void BoardController::Awake() {
  wk::Singleton<BoardController>::Awake();
  if (IsDestroying()) return;
  LoadDataRemote();
  chosenThisLoad_ = true;
}

void BoardController::OnSceneLoaded(const std::string& scene) {
  if (scene != "Main") return;
  if (chosenThisLoad_) {
    chosenThisLoad_ = false;
    return;
  }
  // A new load of "Main" starts from the built-in file, as a newly made board would.
  wk::StopRoutine(packagedRead_);
  UseBuiltIn();
  if (!pinned_.empty()) Adopt(pinned_, "Pinned level file", "keeping the built-in levels");
  else LoadDataRemote();
}

// ---------------------------------------------------------------- level file

void BoardController::UseBuiltIn() {
  sourceName_ = "Built-in level file";
  _dataLevels = std::string(BuiltInLevelText());
  numberLevel = BuiltInCount();
}

bool BoardController::Adopt(const std::string& json, const std::string& what, const std::string& fallback) {
  std::string error;
  auto d = ParsedOnce(json, &error);
  if (!d) {
    wk::DeviceLog::Error(what + " refused: " + error + "; " + fallback);
    return false;
  }
  _dataLevels = json;
  numberLevel = static_cast<int>(d->data.size());
  sourceName_ = what;
  return true;
}

void BoardController::LoadDataRemote() {
  fileCap_ = LevelFileCap();
  const std::string remote = RemoteLevelText();
  if (remote.empty()) {
    wk::DeviceLog::Info("Data Null");
    LoadDataDefault();
    return;
  }
  if (remote.size() > fileCap_) {
    wk::DeviceLog::Error("Remote level file refused: data_level is too large (" + std::to_string(remote.size()) +
                         " bytes, over the cap of " + std::to_string(fileCap_) + " bytes); using the shipped file");
    LoadDataDefault();
    return;
  }
  wk::DeviceLog::Info("String: " + remote);
  if (!Adopt(remote, "Remote level file", "using the shipped file")) LoadDataDefault();
}

namespace {
std::string ShippedPath() {
  // An empty root is the package itself, where files are named relative to it.
  const std::string root = wk::Assets::root();
  const std::string folder = root.empty() ? "DataLevelsGenerator"
                             : root.back() == '/' ? root + "DataLevelsGenerator"
                                                  : root + "/DataLevelsGenerator";
  return folder + "/" + "data_level.json";
}
}  // namespace

void BoardController::QueueLevelFiles() {
  wk::Warmup::Add([] { BuiltInCount(); });
  wk::Warmup::Add([] {
    const std::string remote = RemoteLevelText();
    if (!remote.empty() && remote.size() <= LevelFileCap()) ParsedOnce(remote);
  });
  wk::Warmup::Add([] {
    const std::string shipped = ShippedPath();
    if (shipped.find("://") != std::string::npos) return;
    std::string error;
    if (auto text = ReadShippedOnce(shipped, &error, LevelFileCap())) ParsedOnce(*text);
  });
}

void BoardController::LoadDataDefault() {
  path = ShippedPath();
  if (path.find("://") != std::string::npos) {
    LoadJsonFromStreamingAssets(path);
    return;
  }
  std::string error;
  auto text = ReadShippedOnce(path, &error, fileCap_);
  if (!text) {
    // The reason names the path.
    wk::DeviceLog::Error("Shipped level file unreadable: " + error + "; using the built-in levels");
    return;
  }
  Adopt(*text, "Shipped level file " + path, "using the built-in levels");
}

void BoardController::LoadJsonFromStreamingAssets(const std::string& filePath) {
  wk::StopRoutine(packagedRead_);
  packagedRead_ = wk::StartRoutine(this, ReadPackagedLevels(filePath));
}

wk::Routine BoardController::ReadPackagedLevels(std::string filePath) {
  // Read a frame later, as a download would arrive: the built-in file serves until then.
  co_await wk::NextFrame{};
  std::string error;
  auto text = wk::Assets::ReadPath(filePath, &error, fileCap_);
  if (!text) {
    wk::DeviceLog::Error("Error reading file from StreamingAssets: " + error);
    co_return;
  }
  Adopt(*text, "Packaged level file " + filePath, "keeping the level file in use");
}

bool BoardController::LoadDataFromJson(const std::string& json, const std::string& source) {
  return Adopt(json, "Level file from " + source, "keeping the level file in use");
}

bool BoardController::PinLevelFile(const std::string& json, const std::string& source) {
  if (!LoadDataFromJson(json, source)) return false;
  pinned_ = json;
  return true;
}

std::shared_ptr<const Data> BoardController::Parsed() const { return ParsedOnce(_dataLevels); }

std::optional<LevelData> BoardController::GetDataLevelByIndex(int index) {
  auto d = Parsed();
  wk::DeviceLog::Info(std::to_string(index));
  if (!d) return std::nullopt;
  if (const LevelData* l = FindLevelById(*d, wk::SatAdd(PreData::CurLevel(), 1))) return *l;
  return std::nullopt;
}

void BoardController::GetDataCurLevel() {
  const int cur = PreData::CurLevel();
  // Everything wrong with this level start goes into one log line naming the file in use.
  std::vector<std::string> faults;
  std::optional<LevelData> record = GetDataLevelByIndex(cur);
  if (record && !HasPlayableSize(*record)) {
    faults.push_back("level " + S(record->id) + " is " + S(record->RowSize) + " x " + S(record->ColSize) +
                     ", outside 1.." + S(kMaxBoardSide) + "; playing level 1");
    record.reset();
  } else if (!record) {
    faults.push_back("no level " + S(wk::SatAdd(cur, 1)) + "; playing level 1");
  }
  if (!record) {
    auto d = Parsed();
    const LevelData* first = d ? FindLevelById(*d, 1) : nullptr;
    if (first && HasPlayableSize(*first)) {
      record = *first;
    } else {
      faults.push_back("no playable level 1 either; playing the built-in level 1");
      record = *FindLevelById(*BuiltInData(), 1);
    }
  }

  _row = record->RowSize;
  _col = record->ColSize;
  std::vector<std::string> repairs;
  _arrayGridData = PlayableCells(*record, &repairs);
  float time = static_cast<float>(record->time);
  if (record->time < 1) {
    repairs.push_back("time " + S(record->time) + " is below 1 second; playing 60 seconds");
    time = kDefaultLevelTime;
  }
  for (const std::string& r : repairs) faults.push_back("level " + S(record->id) + ": " + r);
  if (!faults.empty()) {
    std::string line = sourceName_ + ": ";
    for (size_t i = 0; i < faults.size(); ++i) line += (i ? "; " : "") + faults[i];
    wk::DeviceLog::Error(line);
  }
  GameController::instance()->SetTimePlay(time);
}

// ---------------------------------------------------------------- building

void BoardController::InitGamePlay() {
  DeActiveBoard();
  GetDataCurLevel();
  SetUpBGTable();
  InitBoard();
  CheckLevelTutorial();
}

void BoardController::DeActiveBoard() {
  if (_bgTiles) _bgTiles->node()->SetActive(false);
  // The frame goes with the tiles, so that no empty frame shows behind the home screen.
  if (_frame) _frame->node()->SetActive(false);
  FruitPooling::instance()->DeActiveAllObject();
  for (Worm* w : listWormInit) wk::Destroy(w->node());
  listWormInit.clear();
  listWormCurrent.clear();
  listFruit.clear();
  for (Crab* c : listCrab) wk::Destroy(c->node());
  listCrab.clear();
  LinePooling::instance()->DeActiveAllObject();
  // The objects are gone or pooled: no stale pointer stays reachable between levels.
  grid.clear();
  countWorm = 0;
  if (PopupController::isInstanceAlive()) PopupController::instance()->DropWoolWaitingForPlay();
}

void BoardController::SetUpBGTable() {
  const wk::Vec2 size{static_cast<float>(_col) * 0.5f, static_cast<float>(_row) * 0.5f};
  if (_bgTiles) {
    _bgTiles->node()->SetActive(true);
    _bgTiles->drawSize = size;
  }
  if (_frame) {
    _frame->node()->SetActive(true);
    _frame->drawSize = size;
    // The frame picture holds its margin around the cells; drawn at half size like the tiles.
    _frame->sprite = FrameFor(_row, _col);
    _frame->size = _frame->sprite->worldSize() * 0.5f;
  }
  if (_mask) _mask->localScale = size;
}

void BoardController::InitBoard() {
  grid.assign(static_cast<size_t>(_row), std::vector<BaseCell*>(static_cast<size_t>(_col), nullptr));
  countWorm = 0;
  wonThisLevel_ = false;
  for (int r = 0; r < _row; ++r)
    for (int c = 0; c < _col; ++c) {
      const CellData& cell = _arrayGridData[static_cast<size_t>(r * _col + c)];
      InitAObject(TypeDataFromString(cell.type).value_or(TypeData::NONE), cell.dir, r, c);
    }
}

void BoardController::InitAObject(TypeData type, int dir, int r, int c) {
  const int colour = ColourOfCode(type);
  if (IsFruitCode(type)) {
    InitAFruit(TypeCell::FRUIT, colour, dataSO->FruitOf(colour), r, c, dir);
  } else if (IsCatCode(type)) {
    InitAWorm(TypeCell::WORM, dir, colour, r, c, IsSpecialCatCode(type));
  } else {
    switch (type) {
      case TypeData::WOOL: InitAFruit(TypeCell::WOOL, 0, dataSO->Wool, r, c, dir); break;
      case TypeData::BONE: InitAFruit(TypeCell::BONE, 0, dataSO->Bone, r, c, dir); break;
      case TypeData::FRUITSPECIAL: InitAFruit(TypeCell::FRUITSPECIAL, 1, dataSO->fruit1, r, c, dir); break;
      case TypeData::ARROW: InitAFruit(TypeCell::ARROW, 0, dataSO->Arrow, r, c, dir); break;
      case TypeData::CRAB: InitACrab(TypeCell::CRAB, dir, r, c); break;
      default: InitAFruit(TypeCell::NONE, 0, nullptr, r, c, dir); break;
    }
  }
}

void BoardController::InitAFruit(TypeCell kind, int id, std::shared_ptr<wk::Texture> sprite, int r, int c,
                                 int dir) {
  Fruit* f = FruitPooling::instance()->GetAFruit();
  f->node()->SetPosition(CellPosition(r, c));
  f->node()->name = CellName(kind, r, c);
  // An empty cell shows nothing: a pooled cell would otherwise keep its last picture, and a
  // cat would open its mouth over an empty cell.
  if (kind == TypeCell::NONE && f->_spriteRenderer) f->_spriteRenderer->sprite = nullptr;
  f->UpdateUIOnInit(kind, id, std::move(sprite), kind != TypeCell::NONE);
  f->SetRow(r);
  f->SetCol(c);
  f->SetDir(dir);
  if (f->_spriteRenderer) {
    wk::Node* picture = f->_spriteRenderer->node();
    // An arrow is a wall whatever its direction, and is drawn the same way every time.
    picture->localRotation = 0.0f;
    // A special fruit wears a halo under its picture, so it hides when the fruit is eaten.
    wk::Node* halo = picture->Find("Halo");
    if (kind == TypeCell::FRUITSPECIAL && !halo) {
      const std::shared_ptr<wk::Texture>& haloTex = HaloTexture();
      halo = picture->CreateChild("Halo");
      auto* s = halo->AddComponent<wk::Sprite>();
      s->sprite = haloTex;
      s->size = {1, 1};
      s->sortingOrder = f->_spriteRenderer->sortingOrder - 1;
    }
    if (halo) halo->SetActive(kind == TypeCell::FRUITSPECIAL);
  }
  grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = f;
  if (kind == TypeCell::FRUITSPECIAL) f->FruitChange();
  if (kind == TypeCell::FRUIT || kind == TypeCell::FRUITSPECIAL) listFruit.push_back(f);
}

void BoardController::InitAWorm(TypeCell kind, int dir, int id, int r, int c, bool special) {
  wk::Node* parent = _parentCell ? _parentCell : node();
  Worm* w = wormTemplate(parent);
  // The cell centre, kept as the position relative to the cats' parent.
  w->node()->localPosition = CellPosition(r, c);
  w->node()->name = CellName(kind, r, c);
  w->SetType(kind);
  w->SetID(id);
  w->CheckIsSpecial(special);
  w->SetDirMoveStart(dir);
  w->SetRow(r);
  w->SetCol(c);
  w->InitOnStart();
  grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = w;
  listWormInit.push_back(w);
  listWormCurrent.push_back(w);
  ++countWorm;
}

void BoardController::InitACrab(TypeCell kind, int /*dir*/, int r, int c) {
  wk::Node* parent = _parentCell ? _parentCell : node();
  Crab* crab = crabTemplate(parent);
  crab->node()->localPosition = CellPosition(r, c);
  crab->node()->name = CrabName(r, c);
  crab->SetType(kind);
  crab->SetRow(r);
  crab->SetCol(c);
  grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = crab;
  listCrab.push_back(crab);
}

void BoardController::CheckLevelTutorial() {
  const int cur = PreData::CurLevel();
  if (cur != 0 && cur != 7) return;
  Worm* target = nullptr;
  if (cur == 0 && !listWormInit.empty()) {
    target = listWormInit[static_cast<size_t>(wk::Random::Range(0, static_cast<int>(listWormInit.size())))];
  } else if (cur == 7) {
    auto it = std::find_if(listWormInit.begin(), listWormInit.end(), [](Worm* w) { return w->_isWormSpecial; });
    if (it != listWormInit.end()) target = *it;
  }
  if (!target) return;
  Tutorial* tutorial = GameController::instance()->tutorial;
  if (!tutorial) {
    auto all = wk::World::Get().FindComponents<Tutorial>(true);
    if (!all.empty()) tutorial = all.front();
  }
  if (tutorial) tutorial->FocusSnake(target);
}

// ---------------------------------------------------------------- during play

void BoardController::UpdateCountWorm() {
  countWorm -= 1;
  if (countWorm > 0) return;
  countWorm = 0;
  // A fade finishing late, or a cat counted twice, must not win the level a second time.
  if (wonThisLevel_) return;
  wonThisLevel_ = true;
  GameController::instance()->GameWin();
}

void BoardController::RemoveWorm(Worm* cat) {
  auto it = std::find(listWormCurrent.begin(), listWormCurrent.end(), cat);
  if (it != listWormCurrent.end()) listWormCurrent.erase(it);
}

bool BoardController::HasAWormMoving() const {
  return std::any_of(listWormCurrent.begin(), listWormCurrent.end(), [](const Worm* w) { return w->_isMoving; });
}

bool BoardController::CanUndo() const {
  if (HasAWormMoving()) return false;
  return std::any_of(listWormCurrent.begin(), listWormCurrent.end(), [](const Worm* w) { return w->CanUndo(); });
}

BaseCell* BoardController::GetCell(int r, int c) const {
  if (r < 0 || c < 0 || r >= static_cast<int>(grid.size())) return nullptr;
  const auto& row = grid[static_cast<size_t>(r)];
  if (c >= static_cast<int>(row.size())) return nullptr;
  return row[static_cast<size_t>(c)];
}

wk::Vec3 BoardController::CellPosition(int r, int c) const { return CellCenter(r, c, _row, _col); }

}  // namespace whiskers
