/*
 * Times the main thread's frames and writes them as CSV rows, through one state that the functions
 * share. After Open, the frame loop calls BeginFrame, BeginDraw, EndDraw and EndFrame in that
 * order, and EndFrame writes the row. All must run on one thread, since the clock counts the
 * caller's own time. With no file open they return without reading it.
 */
#include "engine/frame_stats.h"

#include <cstdio>
#include <ctime>

#include "engine/log.h"
#include "engine/object.h"

namespace wk {

namespace {
struct StatsState {
  std::FILE* file = nullptr;
  std::function<std::string()> label;
  double frameStart = 0, drawStart = 0, drawMs = 0;
  bool firstFrame = true;
};
StatsState& S() {
  // Never deleted, so it stays usable while statics are destroyed at exit.
  static auto* s = new StatsState();
  return *s;
}

// Commas and line breaks would break the row.
std::string CsvField(std::string s) {
  for (char& c : s)
    if (c == ',' || c == '\n' || c == '\r') c = ' ';
  return s;
}
}  // namespace

double FrameStats::ThreadCpuMs() {
  timespec ts{};
  // A browser has no CPU clock per thread: there the main thread's time is its wall time.
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

bool FrameStats::Open(const std::string& path) {
  // An earlier file is closed first, so if the new one fails to open, recording is off.
  Close();
  StatsState& s = S();
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) {
    DeviceLog::Error("FrameStats: cannot write " + path);
    return false;
  }
  std::fputs("frame,time_s,logic_ms,draw_ms,scene\n", s.file);
  s.firstFrame = true;
  return true;
}

void FrameStats::Close() {
  StatsState& s = S();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

bool FrameStats::enabled() { return S().file != nullptr; }

void FrameStats::SetLabel(std::function<std::string()> label) { S().label = std::move(label); }

void FrameStats::BeginFrame() {
  StatsState& s = S();
  if (!s.file) return;
  s.frameStart = ThreadCpuMs();
  s.drawMs = 0;
  if (s.firstFrame) {
    // Everything the main thread did before its first frame: start-up, the first scene.
    s.firstFrame = false;
    std::fprintf(s.file, "0,0.000000,%.4f,0.0000,start-up\n", s.frameStart);
  }
}

void FrameStats::BeginDraw() {
  if (S().file) S().drawStart = ThreadCpuMs();
}

void FrameStats::EndDraw() {
  StatsState& s = S();
  // Adds up, so a frame may hold several draw pairs: 2 ms and 1 ms give 3.
  if (s.file) s.drawMs += ThreadCpuMs() - s.drawStart;
}

void FrameStats::EndFrame(long frame, double timeS) {
  StatsState& s = S();
  if (!s.file) return;
  // Read before the label runs and the row is printed, which keeps their cost out of the row.
  double total = ThreadCpuMs() - s.frameStart;
  // With 5 ms in total and 3 ms drawn, 2 ms are logic.
  double logic = total - s.drawMs;
  if (logic < 0) logic = 0;
  std::string scene = s.label ? s.label() : World::Get().activeScene();
  std::fprintf(s.file, "%ld,%.6f,%.4f,%.4f,%s\n", frame, timeS, logic, s.drawMs, CsvField(scene).c_str());
}

}  // namespace wk
