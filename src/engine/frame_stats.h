// Per-frame cost of the main thread, written as CSV for the benchmark scripts: one row per frame
// with the CPU milliseconds of its logic and of its drawing and the name of what is on top.
// Row 0 is the start-up (process start to the first frame). Must not depend on SDL or the game.
#pragma once
#include <functional>
#include <string>

namespace wk {

class FrameStats {
 public:
  /// Starts a file with the header `frame,time_s,logic_ms,draw_ms,scene` and the start-up row;
  /// false (with a log line) if it cannot be written.
  static bool Open(const std::string& path);
  /// Writes what is buffered and closes the file (App::Shutdown calls it).
  static void Close();
  static bool enabled();
  /// What the scene column shows; default: the active scene's name.
  static void SetLabel(std::function<std::string()> label);

  /// CPU time of the calling thread in milliseconds, from its start.
  static double ThreadCpuMs();

  // --- called by the frame loop ---
  static void BeginFrame();
  static void BeginDraw();
  static void EndDraw();
  /// frame: the frame's number (1 for the first); timeS: game time at its end, seconds.
  static void EndFrame(long frame, double timeS);
};

}  // namespace wk
