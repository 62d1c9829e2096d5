// The device log.
#include "engine/log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace wk {
namespace {

// Each slot holds 239 bytes of text and a terminating zero.
constexpr int kRecent = 24, kRecentChars = 240;

struct LogState {
  std::mutex mutex;
  // The last lines in fixed storage, so a crash handler can read them without allocating.
  char recent[kRecent][kRecentChars] = {};
  // Slot that the next Write fills. Once all 24 slots are used it is also the oldest line, which
  // is why Recent starts reading here.
  int next = 0;
  std::vector<std::string> lines;
  bool capturing = false;
  bool echo = true;
};

LogState& State() {
  // Built on first use, so a log call made while other globals are still being constructed finds a
  // ready state.
  static LogState s;
  return s;
}

// The prefix goes to stderr only; capture and ring take the bare text. One lock covers all three,
// so their line order agrees between threads.
void Write(const char* prefix, std::string_view text) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    // One fwrite per line, so lines from two threads do not interleave.
    std::string line;
    // Four characters of prefix at most, plus the newline.
    line.reserve(text.size() + 5);
    line += prefix;
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
#ifdef __ANDROID__
    // An app's stderr goes nowhere there: logcat is the device log.
    const int priority = prefix[0] ? (prefix[1] == 'E' ? ANDROID_LOG_ERROR : ANDROID_LOG_WARN) : ANDROID_LOG_INFO;
    // Steps past the prefix, because the priority already carries the level.
    __android_log_write(priority, "Whiskers", line.c_str() + std::char_traits<char>::length(prefix));
#endif
  }
  if (s.capturing) s.lines.emplace_back(text);
  char* slot = s.recent[s.next];
  // A 300-byte text keeps its first 239 bytes, which leaves room for the zero.
  const size_t n = std::min(text.size(), static_cast<size_t>(kRecentChars - 1));
  std::memcpy(slot, text.data(), n);
  slot[n] = 0;
  s.next = (s.next + 1) % kRecent;
}

}  // namespace

void DeviceLog::Info(std::string_view text) { Write("", text); }

int DeviceLog::Recent(const char* lines[], int max) {
  auto& s = State();
  int n = 0;
  for (int k = 0; k < kRecent && n < max; ++k) {
    const char* line = s.recent[(s.next + k) % kRecent];
    if (line[0]) lines[n++] = line;
  }
  return n;
}
void DeviceLog::Warning(std::string_view text) { Write("[W] ", text); }
void DeviceLog::Error(std::string_view text) { Write("[E] ", text); }

void DeviceLog::StartCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
  s.capturing = true;
}

void DeviceLog::StopCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The kept lines stay readable after capture stops; StartCapture and ClearCaptured drop them.
  s.capturing = false;
}

std::vector<std::string> DeviceLog::Captured() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.lines;
}

bool DeviceLog::Contains(std::string_view text) { return Count(text) > 0; }

// Counts lines, not occurrences: a line that holds the text twice adds one. An empty text matches
// every kept line.
int DeviceLog::Count(std::string_view text) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int n = 0;
  for (const auto& l : s.lines)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

void DeviceLog::ClearCaptured() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

void DeviceLog::SetEcho(bool on) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

}  // namespace wk
