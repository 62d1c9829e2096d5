// The reader of settings and scene-value files (assets/config/*.json): any text leaves every
// field either at its default or at a value of its own type taken from the text, keeps range
// checks true, and what the record writes reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config_file.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "fuzz_check.h"

namespace fuzz {

enum class Kind { Alpha, Beta, Gamma };
constexpr std::array<std::string_view, 3> kKindNames{"Alpha", "Beta", "Gamma"};

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
void FromJson(const wk::Json& j, Point& p) {
  wk::ReadField(j, "x", p.x);
  wk::ReadField(j, "y", p.y);
}
void ToJson(wk::Json& j, const Point& p) {
  wk::WriteField(j, "x", p.x);
  wk::WriteField(j, "y", p.y);
}

// Every kind of field the game's settings files hold.
struct Settings {
  int count = 2;
  float seconds = 0.5f;
  double precise = 1.25;
  bool on = true;
  unsigned mask = 7;
  int64_t big = 1;
  std::string url = "https://example.invalid";
  std::vector<int> steps{1, 2, 3};
  std::vector<Point> points;
  Point at;
  Kind kind = Kind::Beta;
  bool operator==(const Settings&) const = default;
};
void FromJson(const wk::Json& j, Settings& s) {
  wk::ReadField(j, "count", s.count);
  wk::ReadField(j, "seconds", s.seconds);
  wk::ReadField(j, "precise", s.precise);
  wk::ReadField(j, "on", s.on);
  wk::ReadField(j, "mask", s.mask);
  wk::ReadField(j, "big", s.big);
  wk::ReadField(j, "url", s.url);
  wk::ReadField(j, "steps", s.steps);
  wk::ReadField(j, "points", s.points);
  wk::ReadField(j, "at", s.at);
  wk::ReadEnumField(j, "kind", s.kind, kKindNames);
}
void ToJson(wk::Json& j, const Settings& s) {
  wk::WriteField(j, "count", s.count);
  wk::WriteField(j, "seconds", s.seconds);
  wk::WriteField(j, "precise", s.precise);
  wk::WriteField(j, "on", s.on);
  wk::WriteField(j, "mask", s.mask);
  wk::WriteField(j, "big", s.big);
  wk::WriteField(j, "url", s.url);
  wk::WriteField(j, "steps", s.steps);
  wk::WriteField(j, "points", s.points);
  wk::WriteField(j, "at", s.at);
  wk::WriteEnumField(j, "kind", s.kind, kKindNames);
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wk::DeviceLog::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz::Settings s;
  const fuzz::Settings d;
  {
    wk::ConfigFile file("config/fuzz.json");
    if (!file.ReadText(text, s)) FUZZ_CHECK(s == d);
    file.Range("count", s.count, 1, 100, d.count);
    file.Range("seconds", s.seconds, 0.0f, 10.0f, d.seconds);
    file.Range("precise", s.precise, -1e6, 1e6, d.precise);
  }
  FUZZ_CHECK(s.count >= 1 && s.count <= 100);
  FUZZ_CHECK(s.seconds >= 0 && s.seconds <= 10);
  FUZZ_CHECK(std::isfinite(s.precise));
  FUZZ_CHECK(static_cast<size_t>(s.kind) < fuzz::kKindNames.size());
  for (const fuzz::Point& p : s.points) FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
  // Written and read again: the same values (floats print as their shortest exact form).
  const wk::Json written = wk::ToJsonValue(s);
  fuzz::Settings again;
  FUZZ_CHECK(wk::ReadValue(wk::ParseJson(written.dump()), again));
  FUZZ_CHECK(again == s);
  return 0;
}
