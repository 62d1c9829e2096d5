/*
 * Carries out parsed script lines as the game runs and describes the game's state as JSON. Tick
 * takes the lines that are due in order and hands them to Run, which injects input, switches
 * simulated services or prints the state. A bot started by a line holds back the lines after it
 * until it is done. Ads settings are also noted on the tape as text, and a replay brings that text
 * back through the script parser, so both ways end in ApplyAds.
 */
#include "game/driver/script_runner.h"

#include <cstdio>

#include "engine/app.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "engine/tape.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/cat/path_generator.h"
#include "game/cat/worm.h"
#include "game/play/game_controller.h"
#include "game/progress/pre_data.h"
#include "game/services/ads_keys_manager.h"
#include "game/services/ads_manager.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_simulator.h"

namespace whiskers {
namespace {

const char* StateName(StateGame s) {
  switch (s) {
    case StateGame::PAUSE: return "PAUSE";
    case StateGame::TIMEPAUSE: return "TIMEPAUSE";
    case StateGame::PLAYING: return "PLAYING";
    case StateGame::WIN: return "WIN";
    case StateGame::LOSE: return "LOSE";
  }
  return "?";
}

void ApplyAds(const ScriptLine& line) {
  if (line.text == "mode") {
    ParseAdsMode(line.setting, AdsKeysManager::instance()->adsMode);
  } else if (line.text == "noads") {
    // Turning it off only resets the stored flag. Turning it on goes through the ads manager when
    // one exists, and otherwise just stores the flag.
    if (!line.on) wk::KeyValueStore::Get().SetInt("NoAds", 0);
    else if (AdsManager* ads = AdsManager::instance.get()) ads->RemoveAds();
    else wk::KeyValueStore::Get().SetInt("NoAds", 1);
  } else if (auto format = sdk::ParseFormat(line.text)) {
    sdk::AdSimulator::Set(*format, line.setting, line.value);
  }
}

// The script line's words again, with the value exact, as the script parser reads them.
std::string AdsLineText(const ScriptLine& line) {
  if (line.text == "mode") return "ads mode " + line.setting;
  if (line.text == "noads") return std::string("ads noads ") + (line.on ? "on" : "off");
  char value[40];
  // 17 significant digits are enough to read back the same double: 0.1 is written as
  // 0.10000000000000001.
  std::snprintf(value, sizeof value, "%.17g", line.value);
  return "ads " + line.text + " " + line.setting + " " + value;
}

}  // namespace

// The parser wants a time first, so "ads noads on" is parsed as "0 ads noads on". Other commands,
// and text that holds several lines, are refused with a log entry. The setting goes straight to
// ApplyAds and not through Run, so it is not noted on the tape a second time.
void ApplyRecordedSetting(const std::string& text) {
  ParsedScript parsed = ParseScript("0 " + text);
  if (!parsed.ok() || parsed.lines.size() != 1 || parsed.lines[0].kind != ScriptLine::Kind::Ads) {
    wk::DeviceLog::Error("replay: not a setting: " + text);
    return;
  }
  ApplyAds(parsed.lines[0]);
}

// Works at any stage of the game: without a game controller the state is "NONE" and the time 0,
// and "cells" and "cats" are left out until the board has a grid.
nlohmann::json GameStateJson() {
  nlohmann::json j;
  auto* gc = GameController::isInstanceAlive() ? GameController::instance() : nullptr;
  j["state"] = gc ? StateName(gc->curState) : "NONE";
  j["level"] = PreData::CurLevel();
  j["coins"] = PreData::CurCoin();
  j["energy"] = PreData::CurEnergy();
  j["time"] = gc ? gc->GetCurTime() : 0.0f;

  nlohmann::json popups = nlohmann::json::array();
  for (wk::Component* c : wk::World::Get().FindComponents<wk::Component>()) {
    std::string name = c->TypeName();
    // Matches type names that begin with "Popup"; the controller shares the prefix but is not a
    // popup.
    if (name.rfind("Popup", 0) == 0 && name != "PopupController" && c->enabled())
      popups.push_back(name);
  }
  j["popups"] = popups;
  // The full-screen ad on screen ("inter", "rewarded", "appopen", "backfill") and the banners.
  const auto ad = sdk::AdOverlay::Showing();
  j["ad"] = ad ? nlohmann::json(sdk::FormatName(*ad)) : nlohmann::json(nullptr);
  const std::string banner = sdk::AdBannerViews::OnScreen();
  j["banner"] = banner.empty() ? nlohmann::json(nullptr) : nlohmann::json(banner);

  if (BoardController::isInstanceAlive()) {
    BoardController* board = BoardController::instance();
    if (!board->grid.empty()) {
      nlohmann::json cells = nlohmann::json::array();
      // One flat list, row by row, so with 4 columns the cell at row 2, column 1 is entry 2 * 4 +
      // 1 = 9. An empty place is written as "NONE" to keep that index right.
      for (int r = 0; r < board->GetRow(); ++r)
        for (int c = 0; c < board->GetCol(); ++c) {
          BaseCell* cell = board->GetCell(r, c);
          cells.push_back(cell ? nlohmann::json::array({std::string(ToString(cell->type)), cell->id})
                               : nlohmann::json::array({"NONE", 0}));
        }
      j["cells"] = cells;
      nlohmann::json cats = nlohmann::json::array();
      for (Worm* w : board->listWormCurrent) {
        if (!w) continue;
        nlohmann::json road = nlohmann::json::array();
        if (PathGenerator* pg = w->node()->GetComponent<PathGenerator>())
          for (BaseCell* cell : pg->_road)
            if (cell) road.push_back({cell->row, cell->col});
        cats.push_back({{"id", w->id}, {"road", road}, {"moving", w->_isMoving}});
      }
      j["cats"] = cats;
    }
  }
  return j;
}

// A running bot gets the frame first. In the call where it finishes, the lines that waited for it
// run at once if their time has passed.
bool ScriptRunner::Tick(double now) {
  if (bot_) {
    if (bot_->Tick(now)) return true;
    bot_.reset();
  }
  // The small tolerance lets a line at 0.5 run when summed frame times come to 0.4999999999.
  // Starting a bot or quitting ends the loop, even if more lines are due.
  while (!quit_ && !bot_ && next_ < script_.lines.size() && script_.lines[next_].time <= now + 1e-9)
    Run(script_.lines[next_++]);
  // Needed when the bot line is the last one: the test below would report the script as ended
  // before the bot had played.
  if (bot_) return true;
  return !quit_ && next_ < script_.lines.size();
}

// A line that cannot be carried out is logged with its number in the script file, and the script
// goes on.
void ScriptRunner::Run(const ScriptLine& line) {
  using Kind = ScriptLine::Kind;
  switch (line.kind) {
    case Kind::TapCell: {
      if (!BoardController::isInstanceAlive() || !BoardController::instance()->GetCell(line.row, line.col)) {
        wk::DeviceLog::Error("script line " + std::to_string(line.lineNumber) + ": no board cell " +
                             std::to_string(line.row) + ", " + std::to_string(line.col));
        break;
      }
      wk::Camera* cam = wk::Camera::main();
      if (!cam) {
        wk::DeviceLog::Error("script line " + std::to_string(line.lineNumber) + ": no camera");
        break;
      }
      // Worked out when the line runs, so the tap lands where the camera shows the cell in this
      // frame.
      wk::Vec3 world = BoardController::instance()->CellPosition(line.row, line.col);
      wk::Input::InjectTap(cam->WorldToScreenPoint(world.xy()));
      break;
    }
    case Kind::Tap:
      wk::Input::InjectTap({line.x, line.y});
      break;
    case Kind::Press: {
      std::string why;
      if (!wk::UiPaths::Press(line.text, &why))
        wk::DeviceLog::Error("script line " + std::to_string(line.lineNumber) + ": cannot press " + why);
      break;
    }
    case Kind::Screenshot:
      if (!wk::App::Screenshot(line.text))
        wk::DeviceLog::Error("script line " + std::to_string(line.lineNumber) +
                             ": screenshot failed: " + line.text);
      break;
    case Kind::State: {
      std::string text = "state: " + GameStateJson().dump();
      // Standard output is flushed each time, so a program reading it through a pipe gets the line
      // at once.
      if (print) print(text);
      else std::printf("%s\n", text.c_str()), std::fflush(stdout);
      break;
    }
    case Kind::Offline:
      wk::Platform::SetReachable(!line.on);
      break;
    case Kind::Key:
      wk::Input::InjectKey(wk::Key::Escape);
      break;
    case Kind::Background:
    case Kind::Foreground:
      wk::App::InjectBackground(line.kind == Kind::Background);
      break;
    case Kind::Ads: {
      // Recorded, so that a replay meets the same simulated ad SDKs.
      wk::TapeEvent e;
      e.kind = wk::TapeEvent::Kind::Setting;
      e.path = AdsLineText(line);
      wk::Tape::Note(e);
      ApplyAds(line);
      break;
    }
    case Kind::Bot:
      // Only created here; its first Tick comes with the next call of ScriptRunner::Tick.
      bot_ = std::make_unique<Bot>(line.count);
      break;
    case Kind::Quit:
      quit_ = true;
      break;
  }
}

}  // namespace whiskers
