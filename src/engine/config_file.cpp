// Scene-value and settings files over compiled defaults.
#include "engine/config_file.h"


#include "engine/assets.h"
#include "engine/log.h"
#include "engine/numbers.h"

namespace wk {

ConfigFile::ConfigFile(std::string relPath) : path_(std::move(relPath)) {}

// Range only collects faults, so the single line naming them all appears when this object goes out
// of scope, not when a value is rejected.
ConfigFile::~ConfigFile() {
  if (faults_.empty()) return;
  std::string line = Assets::Resolve(path_) + ": ";
  for (size_t i = 0; i < faults_.size(); ++i) line += (i ? "; " : "") + faults_[i];
  DeviceLog::Error(line);
}

Json ConfigFile::Load() {
  auto text = Assets::ReadText(path_);
  // A discarded value is no object, so Apply returns false without touching the record, and
  // nothing is logged.
  if (!text) return Json(Json::value_t::discarded);
  return Parse(*text);
}

Json ConfigFile::Parse(std::string_view text) {
  Json j = ParseJson(text);
  // Valid JSON such as an array is reported here but still returned; Apply's own is_object check
  // turns it away.
  if (!j.is_object())
    DeviceLog::Error(Assets::Resolve(path_) + " is not a JSON object (" +
                     (j.is_discarded() ? std::string("it does not parse") : std::string("it holds ") + j.type_name()) +
                     "); using the built-in values");
  return j;
}

std::string ConfigFile::Text(double v) {
  return ShortestText(v);
}

std::string ConfigFile::Text(long long v) { return std::to_string(v); }

}  // namespace wk
