// Work done ahead of need, a little each frame: the art is painted while the start-up screen
// shows, so no later frame stalls on it. Jobs run on the main thread in the order queued.
// Free of SDL.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace wk {

class Image32;
class Texture;

class Warmup {
 public:
  static void Add(std::function<void()> job);
  /// Queues `paint` (a picture's function, its result dropped) as two jobs, the painting and then
  /// its conversion to a texture, so the two halves of a big picture share no frame. The picture
  /// keeps its texture through Kept.
  static void AddInTwo(std::function<void()> paint);
  /// The texture in `slot`, painted by `paint` when empty. In the first job of AddInTwo the image
  /// is kept for the second and null is returned (to that job only: a picture painted inside
  /// `paint` is converted at once); any call before the second job converts it there and then.
  static std::shared_ptr<Texture> Kept(std::shared_ptr<Texture>& slot, const std::function<Image32()>& paint);
  /// A picture painted in steps: `start` makes the image, each of `more` paints on it.
  struct Steps {
    std::function<Image32()> start;
    std::vector<std::function<void(Image32&)>> more;
  };
  /// Queues the steps a job each, then the conversion in a job of its own; the steps stop once
  /// the slot holds the texture (asked for meanwhile, it is painted then, in one go).
  static void AddSteps(std::shared_ptr<Texture>& slot, Steps steps);
  /// The texture in `slot`, painting every step now when empty (or converting what AddSteps left).
  static std::shared_ptr<Texture> KeptSteps(std::shared_ptr<Texture>& slot, const Steps& steps);
  /// Runs queued jobs until `budgetMs` of this thread's CPU time went into them, at least one
  /// when the budget is above 0 (a job is never cut: the last one may end past the budget);
  /// returns how many ran.
  static int Run(double budgetMs);
  /// Runs every queued job now.
  static void Finish();
  static size_t pending();
  /// Drops the queue (tests).
  static void Clear();
  /// Set by a renderer with a window: every texture a job makes is then uploaded by a job of
  /// its own right after (so its CPU copy goes early and the first frame uploads nothing).
  static void SetUploader(std::function<void(const std::shared_ptr<Texture>&)> upload);
};

}  // namespace wk
