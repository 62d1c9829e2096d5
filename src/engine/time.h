// Frame time. Game time is scaled by timeScale; real time is not.
// Written by the frame loop only; read by everyone.
#pragma once

namespace wk {

struct Time {
  /// Seconds of game time the current frame advances (scaled).
  static inline float deltaTime = 0;
  /// Seconds of real time the current frame advances.
  static inline float unscaledDeltaTime = 0;
  /// Multiplies real time into game time; 0 stops game time.
  static inline float timeScale = 1;
  /// Seconds of game time since start-up.
  static inline double time = 0;
  /// Seconds of real time since start-up (advanced by the frame loop, so fixed-step runs stay exact).
  static inline double unscaledTime = 0;
  static inline double realtimeSinceStartup = 0;
  static inline long frameCount = 0;
  /// Requested frame rate; the window backend paces to it, headless ignores it.
  static inline int targetFrameRate = 60;

  static void Reset() {
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    time = unscaledTime = realtimeSinceStartup = 0;
    frameCount = 0;
    targetFrameRate = 60;
  }
};

}  // namespace wk
