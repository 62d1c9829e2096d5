/*
 * Writes and reads recordings of a run as one JSON object per line, and copies the key-value store
 * out and back. The header line comes first and carries the store rows; events, steps, clock jumps
 * and an end line with the frame count follow. RecordingWriter has to be opened before anything is
 * written, and Finish adds the end line. ReadRecording checks lines as it loads them, and
 * LastFrame works out a length when there was no end line.
 */
#include "game/driver/recording.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets.h"
#include "engine/store.h"
#include "game/board/level_data.h"

#ifndef WHISKERS_BUILD_ID
// Used when the build defines no id of its own; GameVersion then gives "1.0+dev".
#define WHISKERS_BUILD_ID "dev"
#endif

namespace whiskers {
namespace {

// Written into the header and compared for equality on reading, so raising it makes existing
// recordings unreadable. It must not be 0, the value ReadRecording assumes when the key is absent.
constexpr int kFormat = 1;

std::string Fnv1a(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  // unsigned char keeps bytes above 127 from being sign-extended, which would flip the upper bits
  // of h in the XOR. The multiplication wraps modulo 2^64, as unsigned arithmetic does.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return std::string("fnv1a64:") + buf;
}

}  // namespace

std::string GameVersion() { return std::string("1.0+") + WHISKERS_BUILD_ID; }

std::string LevelsHash(const std::string& levelsFile) {
  if (!levelsFile.empty()) {
    auto text = wk::Assets::ReadPath(levelsFile);
    // A named file that cannot be read gives a marker instead of falling through, so its recording
    // never carries the hash of the shipped levels by mistake.
    return text ? Fnv1a(*text) : "unreadable";
  }
  if (auto text = wk::Assets::ReadText("DataLevelsGenerator/data_level.json")) return Fnv1a(*text);
  return Fnv1a(BuiltInLevelText());
}

long Recording::LastFrame() const {
  // The end line wins when there is one. Otherwise the result is a count, one past the highest
  // frame seen: a last event on frame 41 and a last step on frame 44 give 45. Clock jumps are not
  // considered, and a recording without events or steps gives 0.
  if (endFrame >= 0) return endFrame;
  long last = 0;
  for (const auto& e : events) last = std::max(last, e.frame + 1);
  if (!steps.empty()) last = std::max(last, steps.rbegin()->first + 1);
  return last;
}

nlohmann::json StoreSnapshot() {
  wk::KeyValueStore& store = wk::KeyValueStore::Get();
  // Made an array at once, so that an empty store is saved as [] and not as null, which
  // ReadRecording would refuse. Each row is key, type code, value; the code keeps a float of 1.0
  // apart from an int of 1.
  nlohmann::json out = nlohmann::json::array();
  for (const std::string& key : store.Keys()) {
    switch (store.TypeOf(key)) {
      case 0: out.push_back({key, 0, store.GetInt(key)}); break;
      case 1: out.push_back({key, 1, store.GetFloat(key)}); break;
      case 2: out.push_back({key, 2, store.GetString(key)}); break;
      default: break;
    }
  }
  return out;
}

void RestoreStore(const nlohmann::json& snapshot) {
  wk::KeyValueStore& store = wk::KeyValueStore::Get();
  // Clearing first keeps keys that are missing from the snapshot from surviving into the restored
  // state. The current contents are lost, so a caller that needs them must take a StoreSnapshot
  // beforehand.
  store.DeleteAll();
  for (const auto& row : snapshot) {
    const std::string key = row[0].get<std::string>();
    switch (row[1].get<int>()) {
      case 0: store.SetInt(key, row[2].get<int>()); break;
      case 1: store.SetFloat(key, row[2].get<float>()); break;
      default: store.SetString(key, row[2].get<std::string>()); break;
    }
  }
  store.Save();
}

std::optional<Recording> ReadRecording(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Recording> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::ifstream in(path);
  if (!in) return fail("cannot be read");
  Recording rec;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the test below with its line number.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (!j.is_object()) return fail(where + "not a JSON object");
    if (number == 1) {
      if (j.value("whiskers_recording", 0) != kFormat) return fail("not a Whiskers recording");
      // at() throws on a missing field and get() on a wrong type; the handler turns both into an
      // ordinary failure.
      try {
        RecordingHeader& h = rec.header;
        h.version = j.at("version").get<std::string>();
        h.seed = j.at("seed").get<unsigned>();
        h.dt = j.at("dt").get<float>();
        h.headless = j.at("headless").get<bool>();
        h.levelsFile = j.at("levels").get<std::string>();
        h.levelsHash = j.at("levels_hash").get<std::string>();
        if (j.contains("play_level") && !j["play_level"].is_null()) h.playLevel = j["play_level"].get<int>();
        h.offline = j.at("offline").get<bool>();
        h.startUtcMs = j.at("start_utc_ms").get<int64_t>();
        h.utcOffsetS = j.at("utc_offset_s").get<int64_t>();
        h.store = j.at("store");
        if (!(h.dt > 0 && h.dt <= 1) || !h.store.is_array()) return fail(where + "a bad header");
        // RestoreStore reads rows without checking them, so their shape is tested here: ["k", 2,
        // "x"] and ["k", 0, 5] pass, ["k", 2, 5] does not.
        for (const auto& row : h.store)
          if (!row.is_array() || row.size() != 3 || !row[0].is_string() || !row[1].is_number_integer() ||
              (row[1] == 2 ? !row[2].is_string() : !row[2].is_number()))
            return fail(where + "a bad stored value");
      } catch (const nlohmann::json::exception&) {
        return fail(where + "a header without its fields");
      }
      continue;
    }
    // Lines after the header have no type field and are told apart by the keys they contain, in
    // this order. An event must therefore not use "end", "clock_ms" or "dt" as a key.
    if (j.contains("end")) {
      if (!j["end"].is_number_integer() || j["end"].get<long>() < 0) return fail(where + "a bad end");
      rec.endFrame = j["end"].get<long>();
      continue;
    }
    if (j.contains("clock_ms")) {
      if (!j["f"].is_number_integer() || !j["clock_ms"].is_number_integer()) return fail(where + "a bad clock");
      rec.clockJumps[j["f"].get<long>()] = j["clock_ms"].get<int64_t>();
      continue;
    }
    if (j.contains("dt")) {
      if (!j["f"].is_number_integer() || !j["dt"].is_number() || !j["t0"].is_number() || !j["t1"].is_number())
        return fail(where + "a bad step");
      // Steps are keyed by frame, so a second line for the same frame replaces the first.
      rec.steps[j["f"].get<long>()] = {j["dt"].get<float>(), j["t0"].get<double>(), j["t1"].get<double>()};
      continue;
    }
    auto e = wk::TapeEvent::FromJson(j);
    if (!e) return fail(where + "a bad event");
    rec.events.push_back(std::move(*e));
  }
  if (number == 0) return fail("is empty");
  return rec;
}

bool RecordingWriter::Open(const std::string& path, const RecordingHeader& h) {
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  // The error code is not looked at, because a folder that could not be made shows up as a failed
  // fopen.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  nlohmann::json j = {{"whiskers_recording", kFormat}, {"version", h.version},  {"seed", h.seed},
                      {"dt", h.dt},                    {"headless", h.headless}, {"levels", h.levelsFile},
                      {"levels_hash", h.levelsHash},   {"offline", h.offline},   {"start_utc_ms", h.startUtcMs},
                      {"utc_offset_s", h.utcOffsetS},  {"store", h.store}};
  j["play_level"] = h.playLevel ? nlohmann::json(*h.playLevel) : nlohmann::json(nullptr);
  Write(j);
  return true;
}

void RecordingWriter::Write(const nlohmann::json& line) {
  if (!file_) return;
  // dump() without indentation escapes line breaks inside strings, so each object stays on one
  // line, as the reader's getline needs. Flushing each time hands the line to the system, so it
  // outlives a crash of the game.
  const std::string text = line.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

void RecordingWriter::Finish(long frames) {
  Write({{"end", frames}});
  if (file_) std::fclose(file_);
  // Clearing the pointer keeps the destructor from closing the file twice and turns later writes
  // into no-ops.
  file_ = nullptr;
}

RecordingWriter::~RecordingWriter() {
  if (file_) std::fclose(file_);
}

std::string LastRunRecordingPath(const std::string& saveFolder) { return saveFolder + "/last_run.replay"; }

bool KeepLastRecordingBeside(const std::string& saveFolder, const std::string& reportPath) {
  std::error_code ec;
  // The suffix is appended to the whole name, so report.txt gets report.txt.replay. The error-code
  // overload reports a missing source as false instead of throwing.
  std::filesystem::copy_file(LastRunRecordingPath(saveFolder), reportPath + ".replay",
                             std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace whiskers
