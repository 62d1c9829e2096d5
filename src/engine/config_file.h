// A file of scene values or settings under assets/ (config/cat.json, ...) read over the compiled
// defaults. Nothing in such a file can break the game, and nothing wrong with it goes unsaid:
//   - a missing file keeps every default quietly (a build may leave it out);
//   - a file that is not a JSON object keeps every default, with one log line naming the file;
//   - a value outside the range the game can use keeps that field's default; all such fields
//     go into one log line naming the file.
// Must not depend on SDL or on the game.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_map.h"

namespace wk {

class ConfigFile {
 public:
  /// `relPath` under the assets folder, e.g. "config/cat.json".
  explicit ConfigFile(std::string relPath);
  /// Logs the out-of-range fields, if any.
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  /// Reads the file's fields into `out` (FromJson of the record); false when the file is missing
  /// or not a JSON object, and `out` is then untouched.
  template <JsonRecord Rec>
  bool Read(Rec& out) {
    return Apply(Load(), out);
  }
  /// The same from text already in hand (the file's content); nothing is read from disk.
  template <JsonRecord Rec>
  bool ReadText(std::string_view text, Rec& out) {
    return Apply(Parse(text), out);
  }

  /// A field read from the file must lie in [lo, hi]; otherwise it goes back to `def`.
  template <class T>
  void Range(std::string_view name, T& value, T lo, T hi, T def) {
    if (value >= lo && value <= hi) return;  // NaN fails both
    faults_.push_back(std::string(name) + " " + Text(value) + " is outside " + Text(lo) + ".." + Text(hi) +
                      ", using " + Text(def));
    value = def;
  }

  const std::string& path() const { return path_; }

 private:
  template <JsonRecord Rec>
  static bool Apply(const Json& j, Rec& out) {
    if (!j.is_object()) return false;
    FromJson(j, out);
    return true;
  }
  Json Load();
  Json Parse(std::string_view text);
  static std::string Text(double v);
  static std::string Text(long long v);
  static std::string Text(int v) { return Text(static_cast<long long>(v)); }
  static std::string Text(float v) { return Text(static_cast<double>(v)); }
  std::string path_;
  std::vector<std::string> faults_;
};

}  // namespace wk
