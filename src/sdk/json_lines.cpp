/*
 * Stamps records with time and session and appends them to a file, one JSON object a line. Append
 * turns each record into text in memory, and Flush moves the waiting lines to the file, opening
 * one in the store's folder if none was chosen. While no file can be opened the lines stay in
 * memory.
 */
#include "sdk/json_lines.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "engine/store.h"
#include "engine/wall_clock.h"

namespace whiskers::sdk {

const std::string& SessionId() {
  // The process start and id: never the game's random source, which a seeded run replays.
  static const std::string id = [] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    char buf[40];
    // Milliseconds and process id in hex: 1700000000000 and 4321 give "18bcfe56800-10e1".
    std::snprintf(buf, sizeof buf, "%llx-%x", static_cast<unsigned long long>(ms), static_cast<unsigned>(getpid()));
    return std::string(buf);
  }();
  return id;
}

std::string TimestampNow() {
  using namespace std::chrono;
  const auto now = wk::WallClock::NowUtc();
  // Midnight of the current day; the remainder below is the time of day.
  const auto day = floor<days>(now);
  const year_month_day ymd{day};
  const hh_mm_ss hms{floor<milliseconds>(now - day)};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()),
                static_cast<int>(hms.subseconds().count()));
  return buf;
}

JsonLinesFile::~JsonLinesFile() { Flush(); }

bool JsonLinesFile::Open(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += fileName_;
  auto file = std::make_unique<std::ofstream>(path, std::ios::app | std::ios::binary);
  if (!*file) {
    file_.reset();
    path_.clear();
    return false;
  }
  file_ = std::move(file);
  path_ = path;
  closed_ = false;
  return true;
}

void JsonLinesFile::Close() {
  // Has to come before closed_ is set, which would stop Flush from opening a file for the last
  // records.
  Flush();
  file_.reset();
  path_.clear();
  closed_ = true;
}

void JsonLinesFile::Append(nlohmann::ordered_json record) {
  nlohmann::ordered_json line;
  line["time"] = TimestampNow();
  line["session"] = SessionId();
  // A record's own "time" or "session" replaces the stamped value but keeps its place in front.
  for (auto& [k, v] : record.items()) line[k] = std::move(v);
  pending_.push_back(line.dump());
  // At or above, not equal: with no file the list grows past a batch, and each further record
  // tries again.
  if (pending_.size() >= kBatch) Flush();
}

void JsonLinesFile::Flush() {
  if (pending_.empty()) return;
  if (!file_ && !closed_) {
    const std::string folder = wk::KeyValueStore::Get().folder();
    if (!folder.empty()) Open(folder);
  }
  if (!file_ || !*file_) return;  // kept until a file can take them
  for (const std::string& l : pending_) *file_ << l << '\n';
  file_->flush();
  pending_.clear();
}

}  // namespace whiskers::sdk
