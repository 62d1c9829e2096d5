// What the desktop stand-ins of the analytics client and the attribution tracker share: records
// kept in memory and appended as one JSON object a line to a file in the save folder, each with
// the time and the run's session id. Records are batched and written on Flush (the app going to the
// background, quitting) or when a batch is full, as a real client batches its uploads.
// Must not depend on the game.
#pragma once
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace whiskers::sdk {

/// One id per run of the process (hex text), the same for every record of the run.
const std::string& SessionId();
/// The wall clock's now as UTC ISO 8601 with milliseconds ("2024-03-10T12:00:00.000Z").
std::string TimestampNow();

class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::string fileName) : fileName_(std::move(fileName)) {}
  ~JsonLinesFile();
  /// Appends to <folder>/<fileName> from now on (what is pending goes to the new file).
  bool Open(const std::string& folder);
  /// Writes what is pending, then stops writing until the next Open.
  void Close();
  /// Adds "time" and "session" in front of `record` and keeps it until the next flush.
  void Append(nlohmann::ordered_json record);
  /// Writes every pending record. Without Open, the store's folder is used once it is known.
  void Flush();
  size_t pending() const { return pending_.size(); }
  const std::string& path() const { return path_; }
  /// Records kept before a full batch is written.
  static constexpr size_t kBatch = 64;

 private:
  std::string fileName_;
  std::string path_;
  std::unique_ptr<std::ofstream> file_;
  std::vector<std::string> pending_;
  bool closed_ = false;  // Close was asked for: no lazy opening until the next Open
};

}  // namespace whiskers::sdk
