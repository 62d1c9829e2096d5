/*
 * Ties a run to a recording, either writing one or playing one back. Prepare must come first, as
 * it settles the options, seed and save folder; Begin then needs the open store to snapshot or
 * restore it, and sets up the tape and the wall clock. BeforeFrame moves that clock along with
 * game time, or notes where the real one drifts from it. Finish closes the recording before
 * Cleanup removes a replay's temporary save.
 */
#include "game/driver/session_tape.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/tape.h"
#include "engine/wall_clock.h"
#include "game/driver/script_runner.h"

namespace whiskers {
namespace {

using Clock = std::chrono::system_clock;

int64_t Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// The wall clock at a point of game time: 90.5 seconds in with an offset of 200 ms gives the start
// plus 90.7 seconds.
Clock::time_point AtSimTime(Clock::time_point start, double seconds, int64_t offsetMs) {
  return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)) +
         std::chrono::milliseconds(offsetMs);
}

}  // namespace

bool SessionTape::Prepare(GameOptions& o, int& exitCode) {
  // Set ahead of the checks, so every refusal below carries it.
  exitCode = 2;
  explicitRecord_ = !o.record.empty();
  if (o.replay.empty()) {
    if (!o.seed) o.seed = std::random_device{}();  // a recording needs to know it
    return true;
  }
  if (!o.script.empty() || explicitRecord_) {
    std::fprintf(stderr, "whiskers: --replay plays a recording alone (no --script, no --record)\n");
    return false;
  }
  std::string why;
  replay_ = ReadRecording(o.replay, &why);
  if (!replay_) {
    std::fprintf(stderr, "whiskers: %s: %s\n", o.replay.c_str(), why.c_str());
    return false;
  }
  const RecordingHeader& h = replay_->header;
  if (h.version != GameVersion()) {
    std::fprintf(stderr, "whiskers: %s was recorded by Whiskers %s; this is %s, which may play it "
                 "differently\n", o.replay.c_str(), h.version.c_str(), GameVersion().c_str());
    return false;
  }
  // A level file named in the options wins over the recorded path, so a file that has moved can
  // still be used; the hash decides whether its content matches.
  const std::string levels = o.levelsFile.empty() ? h.levelsFile : o.levelsFile;
  if (LevelsHash(levels) != h.levelsHash) {
    std::fprintf(stderr, "whiskers: %s was recorded with another level file (%s); it cannot be "
                 "replayed with this one\n", o.replay.c_str(), h.levelsFile.empty() ? "the shipped one" : h.levelsFile.c_str());
    return false;
  }
  // The options are changed only from here on, after all checks have passed.
  o.levelsFile = levels;
  o.seed = h.seed;
  o.dt = h.dt;
  o.playLevel = h.playLevel;
  o.offline = h.offline;
  // LastFrame is a long and the option an int, so the count is capped at 1 << 30 before the cast.
  o.frames = static_cast<int>(std::min<long>(replay_->LastFrame(), 1 << 30));
  // With a folder given, tempSave_ stays empty and Cleanup deletes nothing.
  if (o.dataDir.empty()) {
    // The player's own save is never touched by a replay.
    tempSave_ = (std::filesystem::temp_directory_path() /
                 ("whiskers-replay-" + std::to_string(getpid()))).string();
    // Process ids are reused, so a folder left by an earlier replay may have the same name.
    std::filesystem::remove_all(tempSave_);
    std::filesystem::create_directories(tempSave_);
    o.dataDir = tempSave_;
  }
  return true;
}

void SessionTape::Begin(const GameOptions& o, bool headless) {
  if (replay_) {
    const RecordingHeader& h = replay_->header;
    RestoreStore(h.store);
    start_ = Clock::time_point(std::chrono::milliseconds(h.startUtcMs));
    clock_ = std::make_shared<wk::FakeWallClock>(start_, std::chrono::seconds(h.utcOffsetS));
    wk::WallClock::SetSource(clock_);
    wk::Tape::Replay(replay_->events, replay_->steps);
    wk::Tape::SetSettingHandler(ApplyRecordedSetting);
    return;
  }
  start_ = Clock::now();
  const auto offset = wk::SystemWallClock{}.UtcOffsetAt(start_);
  if (headless) {
    // Headless time is simulated, so the wall clock follows it: a script that waits half an hour
    // of game time sees half an hour pass for the energy and daily timers too.
    clock_ = std::make_shared<wk::FakeWallClock>(start_, offset);
    wk::WallClock::SetSource(clock_);
  }
  RecordingHeader h;
  h.version = GameVersion();
  h.seed = o.seed.value_or(0);
  h.dt = o.dt;
  h.headless = headless;
  h.levelsFile = o.levelsFile;
  h.levelsHash = LevelsHash(o.levelsFile);
  h.playLevel = o.playLevel;
  h.offline = o.offline;
  h.startUtcMs = Ms(start_.time_since_epoch());
  h.utcOffsetS = offset.count();
  // Taken before the first frame, so the header holds the save as the run found it.
  h.store = StoreSnapshot();
  const std::string path = explicitRecord_ ? o.record : LastRunRecordingPath(wk::KeyValueStore::Get().folder());
  if (!writer_.Open(path, h)) {
    // Only a recording that was asked for reports the failure. Either way recording_ stays false,
    // and BeforeFrame and Finish write nothing.
    if (explicitRecord_) wk::DeviceLog::Error("cannot write the recording " + path);
    return;
  }
  recording_ = true;
  // The callback holds `this`, so the object must stay where it is until Finish stops the tape.
  wk::Tape::Record([this](const nlohmann::json& line) { writer_.Write(line); });
}

void SessionTape::BeforeFrame() {
  const double now = wk::App::simTime();
  const long frame = wk::App::frameIndex();
  if (replay_) {
    // Finds the latest jump at or before this frame: with jumps at 100 and 300, frame 250 uses the
    // one at 100, and frame 99 still has offset 0.
    if (auto it = replay_->clockJumps.upper_bound(frame); it != replay_->clockJumps.begin())
      lastOffsetMs_ = std::prev(it)->second;
    clock_->SetUtc(AtSimTime(start_, now, lastOffsetMs_));
    return;
  }
  if (clock_) {
    clock_->SetUtc(AtSimTime(start_, now, 0));
    return;
  }
  if (!recording_) return;
  // A window keeps the real wall clock; where it runs ahead of game time (a stall, a minimised
  // window), the jump is written so a replay shows the same clock.
  const int64_t offset = Ms(Clock::now() - AtSimTime(start_, now, 0));
  // Compared with the last offset written, not with the last frame, so slow drift adds up until it
  // counts. From 0, an offset of 30 writes nothing and 60 does; the next line then needs more than
  // 110 or less than 10.
  if (std::llabs(offset - lastOffsetMs_) > 50) {
    lastOffsetMs_ = offset;
    writer_.Write({{"f", frame}, {"clock_ms", offset}});
  }
}

void SessionTape::Finish(const GameOptions& o) {
  if (recording_) {
    // Stopped first, so that no event can follow the end line.
    wk::Tape::Stop();
    writer_.Finish(wk::App::frameIndex());
  }
  // The automatic recording of an ordinary run prints nothing. A recording asked for and its
  // replay both print the state, so the two lines can be compared.
  if (explicitRecord_ || replay_) {
    std::printf("state: %s\n", GameStateJson().dump().c_str());
    std::fflush(stdout);
    if (!o.finalScreenshot.empty() && !wk::App::Screenshot(o.finalScreenshot))
      wk::DeviceLog::Error("screenshot failed: " + o.finalScreenshot);
  }
  if (replay_) wk::Tape::Stop();
}

// Does nothing unless Prepare made a temporary folder. The store is closed before its folder goes,
// and the error code keeps a failed removal from throwing.
void SessionTape::Cleanup() {
  if (tempSave_.empty()) return;
  wk::KeyValueStore::Get().Close();
  std::error_code ec;
  std::filesystem::remove_all(tempSave_, ec);
}

}  // namespace whiskers
