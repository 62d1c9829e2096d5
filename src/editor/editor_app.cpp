/*
 * Runs the level editor's user interface as a shell around LevelEditor, which holds the level and
 * carries out the commands. Init sets up SDL, ImGui and the icon textures, and Run then repeats
 * one frame: take input, poll the editor, run the script lines that are due, and redraw all panels
 * from the editor's state. Controls drawn in a frame are recorded under stable names, and script
 * lines of the next frame reach the same editor through those records. Without a window the frame
 * goes to a memory surface and time advances by a fixed step.
 */
#include "editor/editor_app.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "editor/editor_script.h"
#include "editor/level_editor.h"
#include "engine/font.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/png.h"
#include "game/board/data_sprite.h"

// POSIX leaves this declaration to the program; posix_spawn gets it so that the game inherits the
// editor's environment.
extern char** environ;

namespace whiskers {
namespace {

// The first size of the window, and the fixed size of the surface and ImGui display when headless.
constexpr int kWidth = 1280, kHeight = 800;
constexpr float kLeftWidth = 300, kPaletteWidth = 330;

ImVec2 operator+(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

/// Runs the game on a level file and waits for it; no shell, so no file name is ever parsed.
int SpawnGame(const std::string& game, const std::string& levelFile, bool headless) {
  std::error_code ec;
  const std::filesystem::path saves =
      std::filesystem::temp_directory_path(ec) /
      ("whiskers-playtest-save-" + std::to_string(SDL_GetTicks64()));
  std::filesystem::create_directories(saves, ec);
  // A save folder of its own: a playtest never touches the designer's own progress.
  std::vector<std::string> args = {game, "--levels", levelFile, "--play-level", "0",
                                   "--data-dir", saves.string()};
  // Nobody can close a game without a window, so a frame count ends it.
  if (headless) args.insert(args.end(), {"--headless", "--frames", "120"});
  // posix_spawn wants a null-terminated array of writable char pointers. They point into the
  // strings of args, so args must be complete before this loop and stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number rather than setting errno. 127 is what a shell reports for
  // a command it cannot start.
  if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 127;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return 127;
  std::filesystem::remove_all(saves, ec);
  // The level file is deleted after the game ends, so a caller must hand over a temporary copy and
  // not a saved level.
  std::filesystem::remove(levelFile, ec);
  // A game killed by a signal reports 128 plus its number, as shells do: signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Owns the SDL objects, the ImGui context and the editor. Run needs an Init that returned true;
// the destructor copes with one that did not.
class EditorApp {
 public:
  explicit EditorApp(const EditorAppOptions& o) : opts_(o) {}
  ~EditorApp();
  bool Init();
  int Run();

 private:
  void BuildIcons();
  void BuildFrame();
  void DrawLeft();
  void DrawGrid();
  void DrawPalette();
  void DrawIcon(ImDrawList* dl, const CellImage& img, ImVec2 p, float size);
  bool Button(const std::string& field, const char* label, bool enabled, void (LevelEditor::*cmd)());
  void Input(const std::string& field, const char* label);
  void RunLine(const EditorScriptLine& line);
  void Fail(const EditorScriptLine& line, const std::string& why);
  bool SaveScreenshot(const std::string& path);
  nlohmann::json State() const;

  EditorAppOptions opts_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Set only when headless. The software renderer draws into it without owning it, so it must
  // outlive renderer_.
  SDL_Surface* surface_ = nullptr;
  // Keyed by sprite name, "#" and the number of clockwise quarter turns, as in "worm3_Special#1".
  std::map<std::string, SDL_Texture*> icons_;
  std::unique_ptr<LevelEditor> editor_;
  // The first two record how far Init came, so that the destructor shuts down only what was
  // started.
  bool imgui_ = false, sdlBackend_ = false, quit_ = false;
  // What the last frame showed, by stable name, so a script acts only on what a designer could.
  std::map<std::string, std::function<void()>> shownButtons_, drawnButtons_;
  // The pointers lead straight to text fields inside *editor_, so they are good only while that
  // object lives.
  std::map<std::string, std::string*> shownInputs_, drawnInputs_;
  // The playtest state the window last followed; it is hidden or shown only when this changes.
  bool wasPlaytesting_ = false;
  // Path of the screenshot a script asked for, kept until a frame has been drawn; empty when none
  // is due.
  std::string pendingShot_;
  // Once a screenshot fails this stays false, and Run returns 1.
  bool shotOk_ = true;
};

// Teardown order matters: icon textures go before the renderer that made them, the ImGui back ends
// before their context, and the renderer before the window or surface it draws on. Pointers start
// null and flags false, so an Init that gave up half-way is undone as well.
EditorApp::~EditorApp() {
  editor_.reset();
  for (auto& [name, tex] : icons_) SDL_DestroyTexture(tex);
  if (imgui_) {
    ImGui_ImplSDLRenderer_Shutdown();
    if (sdlBackend_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  SDL_Quit();
}

bool EditorApp::Init() {
  // With no flags SDL starts without its video part, so a headless run needs no display.
  if (SDL_Init(opts_.headless ? 0 : SDL_INIT_VIDEO) != 0) {
    wk::DeviceLog::Error(std::string("whiskers-editor: SDL cannot start: ") + SDL_GetError());
    return false;
  }
  if (!opts_.headless) {
    window_ = SDL_CreateWindow("Whiskers level editor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth, kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    // Without a usable window the editor carries on headless. Changing opts_ here matters beyond
    // the surface below: Run reads it to choose the clock, and playtests are started headless too.
    if (!renderer_) {
      wk::DeviceLog::Error(std::string("whiskers-editor: no window (") + SDL_GetError() +
                           "), running headless");
      if (window_) SDL_DestroyWindow(window_);
      window_ = nullptr;
      opts_.headless = true;
    }
  }
  if (opts_.headless) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
      wk::DeviceLog::Error(std::string("whiskers-editor: no renderer: ") + SDL_GetError());
      return false;
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imgui_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the layout is fixed; nothing to remember
  // Without this font ImGui uses its built-in face, which lacks the accented Vietnamese letters
  // that the glyph range loads.
  if (wk::Font::Available())
    io.Fonts->AddFontFromFileTTF(wk::Font::regularPath().c_str(), 17.f, nullptr,
                                 io.Fonts->GetGlyphRangesVietnamese());
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.FrameRounding = 5;
  style.ChildRounding = 6;
  style.FramePadding = {8, 5};
  style.ItemSpacing = {8, 7};
  if (window_) sdlBackend_ = ImGui_ImplSDL2_InitForSDLRenderer(window_);
  ImGui_ImplSDLRenderer_Init(renderer_);
  // With no SDL back end nobody else tells ImGui the display size; Run supplies the frame time for
  // the same reason.
  if (opts_.headless) io.DisplaySize = {static_cast<float>(kWidth), static_cast<float>(kHeight)};

  BuildIcons();
  LevelEditor::Options eo;
  eo.assetsRoot = opts_.assetsRoot;
  // With no game path runGame stays unset. The callback copies both values instead of capturing
  // this, and it takes headless after the fallback above may have switched it on.
  if (!opts_.gameBinary.empty()) {
    const std::string game = opts_.gameBinary;
    const bool headless = opts_.headless;
    eo.runGame = [game, headless](const std::string& file) { return SpawnGame(game, file, headless); };
  }
  editor_ = std::make_unique<LevelEditor>(eo);
  return true;
}

// Fills icons_ under the names DrawIcon looks up, so the strings here must match the sprite names
// in CellImage. It needs the renderer, since textures belong to one.
void EditorApp::BuildIcons() {
  auto so = DataSpriteSO::Shared();
  // Each icon in its four quarter turns, turned on the CPU: renderers that blit rectangles may
  // ignore turned texture coordinates.
  auto add = [&](const std::string& name, const DataSpriteSO::Tex& t) {
    // The turning below maps an n x n square onto itself, so a picture that is not square gets no
    // icon, and neither does one without pixels in memory.
    if (!t || t->pixels().empty() || t->width() != t->height()) return;
    const int n = t->width();
    const std::vector<uint8_t>& src = t->pixels();
    std::vector<uint8_t> turned(src.size());
    for (int q = 0; q < 4; ++q) {
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          // Destination (x, y) shows the source pixel turned q quarter turns clockwise.
          int sx = x, sy = y;
          // Each pass steps back one clockwise turn. With n = 3 and q = 1, destination (2, 0)
          // gives sx = 0 and sy = 3 - 1 - 2 = 0: the top left source pixel lands at the top right.
          for (int k = 0; k < q; ++k) {
            const int px = sx;
            sx = sy;
            sy = n - 1 - px;
          }
          std::copy_n(&src[static_cast<size_t>((sy * n + sx) * 4)], 4, &turned[static_cast<size_t>((y * n + x) * 4)]);
        }
      SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, n, n);
      if (!tex) return;
      SDL_UpdateTexture(tex, nullptr, turned.data(), n * 4);
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      icons_[name + "#" + std::to_string(q)] = tex;
    }
  };
  add("spriteNull", so->spriteNull);
  // Colours count from 1 and the lists from 0; a list shorter than nine simply yields fewer icons.
  for (int k = 1; k <= 9; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    if (i < so->listFruit.size()) add("fruit" + std::to_string(k), so->listFruit[i]);
    if (i < so->listWormNormal.size()) add("worm" + std::to_string(k), so->listWormNormal[i]);
    if (i < so->listWormSpecial.size())
      add("worm" + std::to_string(k) + "_Special", so->listWormSpecial[i]);
  }
  add("Wool", so->Wool);
  add("Bone", so->Bone);
  add("FruitSpecial", so->FruitSpecial);
  add("Arrow", so->Arrow);
  add("Crab", so->Crab);
}

void EditorApp::DrawIcon(ImDrawList* dl, const CellImage& img, ImVec2 p, float size) {
  if (!img.shown) return;
  // Rotation counts counter-clockwise in degrees, the icon keys clockwise. For 90 the rounded
  // quotient is -1, and since % keeps the sign, adding 4 before the second % gives 3: three
  // clockwise turns. For -90 it gives 1.
  const int quarter = (static_cast<int>(std::lround(-img.rotation / 90.f)) % 4 + 4) % 4;
  auto it = icons_.find(img.sprite + "#" + std::to_string(quarter));
  // A sprite without a texture draws nothing, and the cell keeps its plain background.
  if (it == icons_.end()) return;
  dl->AddImage(it->second, p, p + ImVec2{size, size});
}

// Draws a full-width button and ties it to one editor command. The member pointer serves both the
// mouse click and the recorded action, so a script press runs exactly what a click does.
bool EditorApp::Button(const std::string& field, const char* label, bool enabled,
                       void (LevelEditor::*cmd)()) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::Button(label, {-1, 0});
  ImGui::EndDisabled();
  LevelEditor* ed = editor_.get();
  // A disabled button is left out, so a script cannot press what a designer could not. The action
  // holds the editor's address and stays usable after this call returns.
  if (enabled) drawnButtons_["LevelEditor/" + field] = [ed, cmd] { (ed->*cmd)(); };
  if (clicked) (ed->*cmd)();
  return clicked;
}

void EditorApp::Input(const std::string& field, const char* label) {
  // Any name not listed here ends up at the file name field, so a new input needs its own case.
  std::string* value = field == "_rowInput"    ? &editor_->_rowInput
                       : field == "_colInput"  ? &editor_->_colInput
                       : field == "_timeIF"    ? &editor_->_timeIF
                                               : &editor_->_nameFileIF;
  ImGui::TextUnformatted(label);
  ImGui::SetNextItemWidth(-1);
  // The "##" prefix hides the label but still gives the field its own ImGui id; the visible label
  // is the text above it.
  ImGui::InputText(("##" + field).c_str(), value);
  drawnInputs_["LevelEditor/" + field] = value;
}

void EditorApp::DrawLeft() {
  LevelEditor& ed = *editor_;
  // A negative height leaves that many units free at the bottom, here for the separator and status
  // line that BuildFrame adds. The other two panels use the same value to line up.
  ImGui::BeginChild("left", {kLeftWidth, -34}, true);
  // Sections the editor has switched off are not drawn, and their controls are therefore not
  // recorded for scripts either.
  if (ed._uiCreateTable) {
    ImGui::TextDisabled("BOARD SIZE");
    Input("_rowInput", "Rows");
    Input("_colInput", "Columns");
    Button("_btnCreateTable", "Create table", true, &LevelEditor::OnClickCreateTable);
    ImGui::Spacing();
  }
  if (ed._uiSave) {
    ImGui::TextDisabled("LEVEL %d x %d", ed.row, ed.col);
    Input("_timeIF", "Time limit (seconds)");
    Input("_nameFileIF", "Level number (file name)");
    Button("_btnCreateSave", "Save", true, &LevelEditor::OnClickSave);
    Button("_btnNewTable", "New table", true, &LevelEditor::OnClickNewTable);
    ImGui::Spacing();
  }
  ImGui::Separator();
  ImGui::TextDisabled("SAVED LEVELS");
  ImGui::SetNextItemWidth(-1);
  const char* shown = ed.options.empty() ? "(none yet)" : ed.selectedFileName.c_str();
  // EndCombo may be called only when BeginCombo returned true, unlike EndChild, which is due in
  // every case.
  if (ImGui::BeginCombo("##_selectLevelDD", shown)) {
    for (size_t i = 0; i < ed.options.size(); ++i)
      if (ImGui::Selectable(ed.options[i].c_str(), static_cast<int>(i) == ed.ddValue))
        ed.OnDDValueChanged(static_cast<int>(i));
    ImGui::EndCombo();
  }
  Button("_btnEditLevel", "Edit level", true, &LevelEditor::OnClickEditLevel);
  ImGui::Spacing();
  ImGui::Separator();
  ImGui::TextDisabled("TOOLS");
  const bool haveGrid = !ed.listCell.empty();
  // The label changes while a solve runs, but the recorded name stays "_btnSolve", so scripts do
  // not depend on the wording.
  Button("_btnSolve", ed.solving() ? "Solving..." : "Solve", haveGrid && !ed.solving(),
         &LevelEditor::OnClickSolve);
  Button("_btnPlaytest", ed.playtesting() ? "Playing..." : "Playtest",
         haveGrid && !ed.playtesting(), &LevelEditor::OnClickPlaytest);
  Button("_btnPack", "Pack saved levels", true, &LevelEditor::OnClickPack);
  // Two buttons share the row: 280 units with a spacing of 8 leave 136 for each.
  const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
  // Undo and Redo are drawn without Button(), which would take the full width. They are thus not
  // recorded for Press lines; scripts reach them through Key lines.
  ImGui::BeginDisabled(!ed.CanUndo());
  if (ImGui::Button("Undo (Ctrl+Z)", {half, 0})) ed.Undo();
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!ed.CanRedo());
  if (ImGui::Button("Redo (Ctrl+Y)", {half, 0})) ed.Redo();
  ImGui::EndDisabled();
  if (const auto& s = ed.lastSolve()) {
    ImGui::Spacing();
    ImGui::TextWrapped("%s", s->Summary().c_str());
    // The result stays readable after an edit, with this note because it describes an earlier
    // grid.
    if (s->revision != ed.revision()) ImGui::TextDisabled("(the grid has changed since)");
  }
  ImGui::EndChild();
}

void EditorApp::DrawGrid() {
  LevelEditor& ed = *editor_;
  // The negative width leaves room at the right for the palette and the item spacing of 8 before
  // it.
  ImGui::BeginChild("grid", {-kPaletteWidth - 8, -34}, true);
  if (ed.listCell.empty()) {
    ImGui::TextWrapped("Type a size and press Create table, or pick a saved level and press Edit level.");
    ImGui::EndChild();
    return;
  }
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // The tighter direction sets the size, cut to whole units to keep cell edges sharp: 640 x 700
  // for 12 columns and 10 rows gives min(53.3, 70), so 53. The limits 16 and 96 then apply.
  const float cell = std::clamp(std::floor(std::min(avail.x / static_cast<float>(ed.col),
                                                    avail.y / static_cast<float>(ed.row))),
                                16.f, 96.f);
  const ImVec2 size{cell * static_cast<float>(ed.col), cell * static_cast<float>(ed.row)};
  ImVec2 origin = ImGui::GetCursorScreenPos();
  // When the lower limit of 16 makes the board larger than the panel, the margin would turn
  // negative; max keeps the board at the panel's corner instead.
  origin.x += std::max(0.f, (avail.x - size.x) / 2);
  origin.y += std::max(0.f, (avail.y - size.y) / 2);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(origin + ImVec2{-6, -6}, origin + size + ImVec2{6, 6}, IM_COL32(120, 92, 70, 255), 8);
  const auto& solve = ed.lastSolve();
  // Tap numbers would mislead on an edited grid, so they show only while the solved revision is
  // the current one.
  const bool showTaps = solve && solve->revision == ed.revision();
  for (int r = 0; r < ed.row; ++r)
    for (int c = 0; c < ed.col; ++c) {
      const CellEditor& ce = *ed.grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
      const ImVec2 p = origin + ImVec2{cell * static_cast<float>(c), cell * static_cast<float>(r)};
      ImGui::SetCursorScreenPos(p);
      // All cells share the label "cell", so ImGui tells them apart by this id; r * col + c is
      // different for each cell of the grid.
      ImGui::PushID(r * ed.col + c);
      if (ImGui::InvisibleButton("cell", {cell, cell})) ed.ClickCell(r, c);
      const bool hot = ImGui::IsItemHovered();
      ImGui::PopID();
      const bool light = (r + c) % 2 == 0;
      dl->AddRectFilled(p, p + ImVec2{cell, cell},
                        light ? IM_COL32(250, 238, 214, 255) : IM_COL32(240, 224, 196, 255));
      if (ce.type != "NONE") DrawIcon(dl, ce._img, p + ImVec2{2, 2}, cell - 4);
      if (hot) dl->AddRect(p, p + ImVec2{cell, cell}, IM_COL32(40, 120, 220, 255), 0, 0, 2);
    }
  // A second pass, because the draw list paints in order and a label wider than its cell would be
  // covered by cells drawn later.
  if (showTaps) {
    // Tap numbers on the cells where the tapped cats start; a cat tapped twice shows both.
    std::map<std::pair<int, int>, std::string> labels;
    // Numbers follow the tap order from 1. For taps at (0,2), (3,1), (0,2) the first cell reads
    // "1,3" and the other "2".
    for (size_t k = 0; k < solve->tapCells.size(); ++k) {
      std::string& l = labels[solve->tapCells[k]];
      l += (l.empty() ? "" : ",") + std::to_string(k + 1);
    }
    for (const auto& [rc, text] : labels) {
      const ImVec2 p = origin + ImVec2{cell * static_cast<float>(rc.second), cell * static_cast<float>(rc.first)};
      const ImVec2 ts = ImGui::CalcTextSize(text.c_str());
      // Aligned to the right: the text ends 6 units before the cell's edge, and the badge, 4
      // wider, ends 2 before it.
      const ImVec2 at = p + ImVec2{cell - ts.x - 6, 3};
      dl->AddRectFilled(at + ImVec2{-4, -1}, at + ts + ImVec2{4, 1}, IM_COL32(30, 30, 40, 220), 6);
      dl->AddText(at, IM_COL32(255, 255, 255, 255), text.c_str());
    }
  }
  ImGui::SetCursorScreenPos(origin + ImVec2{0, size.y + 8});
  ImGui::EndChild();
}

void EditorApp::DrawPalette() {
  LevelEditor& ed = *editor_;
  ImGui::BeginChild("palette", {kPaletteWidth, -34}, true);
  ImGui::TextDisabled("BRUSH");
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImVec2 p = ImGui::GetCursorScreenPos();
  dl->AddRectFilled(p, p + ImVec2{52, 52}, IM_COL32(250, 238, 214, 255), 6);
  DrawIcon(dl, ed._uiCurCell, p + ImVec2{4, 4}, 44);
  // Painting through the draw list does not move the layout cursor, so this reserves the space of
  // the brush picture.
  ImGui::Dummy({52, 52});
  ImGui::SameLine();
  ImGui::Text("%s, dir %d", ed.curCell.type.c_str(), ed.curCell.dir);
  if (ed._uiSelectTypeCell) {
    ImGui::Separator();
    ImGui::TextDisabled("PALETTE (click a cell twice to clear it)");
    const float entry = 38;
    // n entries need n * 38 + (n - 1) * 4 units, so adding one gap to the width makes the division
    // fit: 314 gives 318 / 42, so 7. At least 1 keeps the modulo below from dividing by zero.
    const int perRow = std::max(1, static_cast<int>((ImGui::GetContentRegionAvail().x + 4) / (entry + 4)));
    for (size_t i = 0; i < ed.palette.size(); ++i) {
      const CellSelect& e = ed.palette[i];
      if (i % static_cast<size_t>(perRow) != 0) ImGui::SameLine(0, 4);
      // Read after SameLine has chosen the place and before the button moves the cursor on.
      p = ImGui::GetCursorScreenPos();
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::InvisibleButton("entry", {entry, entry})) ed.SetCurCellSelected(e.typeCell, e.dir);
      const bool hot = ImGui::IsItemHovered();
      if (hot) ImGui::SetTooltip("%s, dir %d", e.typeCell.c_str(), e.dir);
      ImGui::PopID();
      const bool current = ed.curCell.type == e.typeCell && ed.curCell.dir == e.dir;
      dl->AddRectFilled(p, p + ImVec2{entry, entry},
                        current ? IM_COL32(255, 214, 120, 255)
                                : hot ? IM_COL32(236, 232, 224, 255) : IM_COL32(248, 246, 240, 255),
                        6);
      DrawIcon(dl, e.img, p + ImVec2{4, 4}, entry - 8);
    }
  }
  ImGui::EndChild();
}

void EditorApp::BuildFrame() {
  // Both maps are filled afresh while the panels are drawn, so a control that is no longer shown
  // drops out of a script's reach.
  drawnButtons_.clear();
  drawnInputs_.clear();
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(236, 228, 214, 255));
  ImGui::Begin("Whiskers level editor", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  // Begin has already painted the window background, so the colour can be restored here and does
  // not reach windows opened later, such as the tooltip.
  ImGui::PopStyleColor();
  DrawLeft();
  ImGui::SameLine();
  DrawGrid();
  ImGui::SameLine();
  DrawPalette();
  // The last message, so a designer sees why nothing happened.
  ImGui::Separator();
  const std::string& status = editor_->status();
  ImGui::TextUnformatted(status.empty() ? "Ready." : status.c_str());
  ImGui::End();
  // Published only after the whole frame is built, so script lines see one complete frame.
  shownButtons_ = drawnButtons_;
  shownInputs_ = drawnInputs_;
}

void EditorApp::Fail(const EditorScriptLine& line, const std::string& why) {
  wk::DeviceLog::Error("script line " + std::to_string(line.lineNumber) + ": " + why);
}

// Carries out one script line through the same editor methods as the mouse. A line that cannot be
// done is logged and skipped; the script goes on and the exit code is unaffected.
void EditorApp::RunLine(const EditorScriptLine& line) {
  LevelEditor& ed = *editor_;
  using K = EditorScriptLine::Kind;
  switch (line.kind) {
    case K::Type: {
      const std::string name =
          line.name.rfind("LevelEditor/", 0) == 0 ? line.name : "LevelEditor/" + line.name;
      auto it = shownInputs_.find(name);
      if (it == shownInputs_.end()) return Fail(line, "no input " + line.name + " on screen");
      *it->second = line.text;
      break;
    }
    case K::Press: {
      // Looked up as written: the name must carry the "LevelEditor/" prefix under which Button()
      // recorded it.
      auto it = shownButtons_.find(line.name);
      if (it == shownButtons_.end()) return Fail(line, "no button " + line.name + " to press");
      it->second();
      break;
    }
    case K::Pick: {
      const bool found = ed._uiSelectTypeCell &&
                         std::any_of(ed.palette.begin(), ed.palette.end(), [&](const CellSelect& e) {
                           return e.typeCell == line.name && e.dir == line.a;
                         });
      if (!found) return Fail(line, "no palette entry " + line.name + " " + std::to_string(line.a));
      ed.SetCurCellSelected(line.name, line.a);
      break;
    }
    case K::Cell:
      // The empty list is tested as well, since row and col alone do not tell whether a grid
      // exists.
      if (line.a < 0 || line.b < 0 || line.a >= ed.row || line.b >= ed.col || ed.listCell.empty())
        return Fail(line, "no grid cell " + std::to_string(line.a) + " " + std::to_string(line.b));
      ed.ClickCell(line.a, line.b);
      break;
    case K::Choose: {
      auto it = std::find(ed.options.begin(), ed.options.end(), line.text);
      if (it == ed.options.end()) return Fail(line, "no saved level " + line.text);
      ed.OnDDValueChanged(static_cast<int>(it - ed.options.begin()));
      break;
    }
    case K::Key:
      // Any key name other than "ctrl+z" means redo.
      if (line.name == "ctrl+z") ed.Undo();
      else ed.Redo();
      break;
    // Only noted here; Run takes the picture after drawing the frame, so it shows the effect of
    // the lines before it.
    case K::Screenshot: pendingShot_ = line.text; break;
    case K::State:
      std::printf("state: %s\n", State().dump().c_str());
      // Standard output is buffered when it goes to a pipe; flushing lets the reader see the state
      // at once.
      std::fflush(stdout);
      break;
    case K::Quit: quit_ = true; break;
  }
}

nlohmann::json EditorApp::State() const {
  const LevelEditor& ed = *editor_;
  nlohmann::json j;
  // The JSON library turns a list of pairs that each start with a string into an object, so
  // "panels" has named members, while "brush" below, a plain string and number, becomes an array.
  j["panels"] = {{"size", ed._uiCreateTable}, {"palette", ed._uiSelectTypeCell}, {"save", ed._uiSave}};
  j["rows"] = ed.listCell.empty() ? 0 : ed.row;
  j["cols"] = ed.listCell.empty() ? 0 : ed.col;
  j["brush"] = {ed.curCell.type, ed.curCell.dir};
  // Starting from an array makes an empty grid print as [] and not as null.
  nlohmann::json cells = nlohmann::json::array();
  for (const CellEditor* c : ed.listCell) cells.push_back({c->type, c->dir});
  j["cells"] = cells;
  j["options"] = ed.options;
  j["selected"] = ed.selectedFileName;
  j["status"] = ed.status();
  if (const auto& s = ed.lastSolve())
    j["solve"] = {{"verdict", s->verdict == EditorSolve::Verdict::Solvable     ? "solvable"
                              : s->verdict == EditorSolve::Verdict::Unsolvable ? "unsolvable"
                                                                               : "unknown"},
                  {"taps", s->taps}, {"states", s->states}};
  return j;
}

bool EditorApp::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  // Asks for the size in pixels, which on a high-density display is larger than the window's size
  // in points.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) return false;
  // The surface may pad its rows, so both calls get its pitch instead of assuming w * 4 bytes.
  const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
                  wk::SavePng(path, w, h, static_cast<const uint8_t*>(shot->pixels), shot->pitch);
  SDL_FreeSurface(shot);
  if (!ok) wk::DeviceLog::Error("whiskers-editor: cannot write the screenshot " + path);
  return ok;
}

int EditorApp::Run() {
  EditorScript script;
  if (!opts_.script.empty()) {
    std::ifstream in(opts_.script);
    if (!in) {
      std::fprintf(stderr, "whiskers-editor: cannot read script %s\n", opts_.script.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    script = ParseEditorScript(text.str());
    if (!script.ok()) {
      std::fprintf(stderr, "whiskers-editor: %s: %s\n", opts_.script.c_str(), script.error.c_str());
      return 2;
    }
  }
  const bool scripted = !opts_.script.empty();
  int frames = opts_.frames;
  // A negative count means no limit. A headless run without a script has nothing else to end it,
  // so it stops after one frame.
  if (opts_.headless && frames < 0 && !scripted) frames = 1;
  size_t next = 0;
  double now = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  ImGuiIO& io = ImGui::GetIO();
  for (long frame = 0; !quit_ && (frames < 0 || frame < frames); ++frame) {
    if (opts_.headless) {
      // Computed from the frame number instead of summed, so rounding errors do not build up and
      // each run sees the same times.
      now = static_cast<double>(frame) * opts_.dt;
      io.DeltaTime = opts_.dt;
    } else {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (sdlBackend_) ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) quit_ = true;
        // While a text field has the keyboard, Ctrl+Z and Ctrl+Y belong to the field's own undo
        // and not to the grid.
        if (e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_CTRL) && !io.WantTextInput) {
          if (e.key.keysym.sym == SDLK_z) editor_->Undo();
          if (e.key.keysym.sym == SDLK_y) editor_->Redo();
        }
      }
      const Uint64 t = SDL_GetPerformanceCounter();
      now += static_cast<double>(t - last) / static_cast<double>(SDL_GetPerformanceFrequency());
      last = t;
    }
    editor_->Poll();
    // The window hides while the game plays the level, and comes back when it closes.
    if (window_ && editor_->playtesting() != wasPlaytesting_) {
      wasPlaytesting_ = editor_->playtesting();
      if (wasPlaytesting_) SDL_HideWindow(window_);
      else {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
      }
    }
    // The small tolerance keeps rounding in frame * dt from delaying a line by a frame. Lines due
    // together all see the controls of the last built frame, so one that needs a control revealed
    // by another must be timed later.
    while (!quit_ && next < script.lines.size() && script.lines[next].time <= now + 1e-9) {
      // Background work ends before the next line, so a script sees the same editor every run.
      if (editor_->busy()) editor_->WaitForJobs();
      RunLine(script.lines[next++]);
    }
    // Work still running or a screenshot still due puts off the end of the script. quit_ is tested
    // at the top of the loop, so this frame is still built and drawn.
    if (scripted && next >= script.lines.size() && !editor_->busy() && pendingShot_.empty()) quit_ = true;

    ImGui_ImplSDLRenderer_NewFrame();
    if (sdlBackend_) ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    BuildFrame();
    ImGui::Render();
    // Headless frames are rasterised only for a screenshot; BuildFrame has run anyway, because
    // script lines depend on what it records.
    const bool draw = !opts_.headless || !pendingShot_.empty();
    if (draw) {
      SDL_SetRenderDrawColor(renderer_, 236, 228, 214, 255);
      SDL_RenderClear(renderer_);
      ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
      if (!pendingShot_.empty()) {
        // SaveScreenshot stands first so that && does not skip it after an earlier failure. It
        // reads the pixels before the present below, after which the back buffer's content is
        // undefined.
        shotOk_ = SaveScreenshot(pendingShot_) && shotOk_;
        pendingShot_.clear();
      }
      if (window_) SDL_RenderPresent(renderer_);
    }
  }
  // Background jobs are finished before the caller destroys the editor.
  editor_->WaitForJobs();
  return shotOk_ ? 0 : 1;
}

}  // namespace

// Returns 0 on success, 1 when Init or a screenshot failed, and 2 when the script could not be
// read or parsed.
int RunEditorApp(const EditorAppOptions& options) {
  EditorApp app(options);
  if (!app.Init()) return 1;
  return app.Run();
}

}  // namespace whiskers
