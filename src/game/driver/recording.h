// Recordings of a run: what the player did, frame by frame, with what is needed to start the same
// game again (seed, time step, level file, wall clock, the save as it was). One JSON object a line:
// the header first, then input events and unusual time steps, then the last frame.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/tape.h"

namespace whiskers {

/// The game's version as recordings name it: a recording replays only on the same one.
std::string GameVersion();
/// A stable fingerprint of the level file a run would play: `levelsFile` when given, else the
/// shipped file, else the built-in one.
std::string LevelsHash(const std::string& levelsFile);

struct RecordingHeader {
  std::string version;
  unsigned seed = 0;
  float dt = 1 / 60.f;
  bool headless = true;
  std::string levelsFile;
  std::string levelsHash;
  std::optional<int> playLevel;
  bool offline = false;
  int64_t startUtcMs = 0;
  int64_t utcOffsetS = 0;
  /// Every stored value at the start: [key, type (0 int, 1 float, 2 text), value].
  nlohmann::json store = nlohmann::json::array();
};

struct Recording {
  RecordingHeader header;
  std::vector<wk::TapeEvent> events;
  std::map<long, wk::TapeStep> steps;
  /// Frame -> how far the wall clock ran ahead of game time from then on, ms (window runs).
  std::map<long, int64_t> clockJumps;
  /// Frames the run lasted; -1 when it was cut short (then the last event's frame ends it).
  long endFrame = -1;
  long LastFrame() const;
};

/// The store's whole content, for a header.
nlohmann::json StoreSnapshot();
/// Empties the store and puts the snapshot's values back.
void RestoreStore(const nlohmann::json& snapshot);

/// Reads a recording; nullopt with a reason ("line 3: ...") when it is not one.
std::optional<Recording> ReadRecording(const std::string& path, std::string* error);

/// Writes a recording as the run goes: every line is flushed, so a crash keeps all but the end.
class RecordingWriter {
 public:
  bool Open(const std::string& path, const RecordingHeader& header);
  void Write(const nlohmann::json& line);
  void Finish(long frames);
  ~RecordingWriter();

 private:
  std::FILE* file_ = nullptr;
};

/// The recording of the last run, in the save folder; kept beside a crash report by
/// KeepLastRecordingBeside before the new run records over it.
std::string LastRunRecordingPath(const std::string& saveFolder);
/// Copies the last run's recording to `reportPath` + ".replay"; false when there is none.
bool KeepLastRecordingBeside(const std::string& saveFolder, const std::string& reportPath);

}  // namespace whiskers
