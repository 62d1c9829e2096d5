#include "engine/warmup.h"

#include <deque>
#include <map>

#include "engine/frame_stats.h"
#include "engine/graphics.h"
#include "engine/paint.h"

namespace wk {

namespace {
std::deque<std::function<void()>>& Queue() {
  static auto* q = new std::deque<std::function<void()>>();
  return *q;
}
// Images painted by the first job of AddInTwo, by the slot their texture goes to.
std::map<std::shared_ptr<Texture>*, Image32>& Pending() {
  static auto* p = new std::map<std::shared_ptr<Texture>*, Image32>();
  return *p;
}
bool g_keepNext = false;  // the next Kept paints and keeps its image
std::function<void(const std::shared_ptr<Texture>&)>& Uploader() {
  static auto* u = new std::function<void(const std::shared_ptr<Texture>&)>();
  return *u;
}
}  // namespace

void Warmup::Add(std::function<void()> job) {
  if (job) Queue().push_back(std::move(job));
}

void Warmup::AddInTwo(std::function<void()> paint) {
  if (!paint) return;
  Add([paint] {
    g_keepNext = true;
    paint();
    g_keepNext = false;
  });
  Add(paint);
}

std::shared_ptr<Texture> Warmup::Kept(std::shared_ptr<Texture>& slot, const std::function<Image32()>& paint) {
  if (slot) return slot;
  if (auto it = Pending().find(&slot); it != Pending().end()) {
    slot = it->second.ToTexture();
    Pending().erase(it);
    return slot;
  }
  const bool keep = g_keepNext;
  g_keepNext = false;  // pictures painted inside this one convert at once
  Image32 image = paint();
  if (keep) {
    Pending().insert_or_assign(&slot, std::move(image));
    return nullptr;
  }
  slot = image.ToTexture();
  return slot;
}

void Warmup::AddSteps(std::shared_ptr<Texture>& slot, Steps steps) {
  auto* at = &slot;
  auto image = std::make_shared<Image32>();
  Add([at, image, start = std::move(steps.start)] {
    if (!*at) *image = start();
  });
  for (auto& step : steps.more)
    Add([at, image, step = std::move(step)] {
      if (!*at) step(*image);
    });
  Add([at, image] {
    if (!*at) Pending().insert_or_assign(at, std::move(*image));
    *image = Image32();
  });
  Add([at] {
    if (auto it = Pending().find(at); it != Pending().end() && !*at) *at = it->second.ToTexture();
    Pending().erase(at);
  });
}

std::shared_ptr<Texture> Warmup::KeptSteps(std::shared_ptr<Texture>& slot, const Steps& steps) {
  return Kept(slot, [&steps] {
    Image32 image = steps.start();
    for (const auto& step : steps.more) step(image);
    return image;
  });
}

int Warmup::Run(double budgetMs) {
  auto& q = Queue();
  const double start = FrameStats::ThreadCpuMs();
  int ran = 0;
  if (budgetMs <= 0) return 0;
  do {
    if (q.empty()) break;
    auto job = std::move(q.front());
    q.pop_front();  // a job may queue more
    std::vector<std::weak_ptr<Texture>> made;
    Texture::NoteNewIn(&made);
    job();
    Texture::NoteNewIn(nullptr);
    if (Uploader()) {
      // Uploads go first in the queue, each a job: a job's painting and its upload share no frame
      // they would overfill.
      for (auto it = made.rbegin(); it != made.rend(); ++it)
        q.push_front([w = *it] {
          if (auto t = w.lock(); t && Uploader()) Uploader()(t);
        });
    } else {
      // Nobody takes them yet: they wait packed, and the next picture is painted beside them.
      for (const auto& w : made)
        if (auto t = w.lock()) t->Pack();
    }
    ++ran;
  } while (FrameStats::ThreadCpuMs() - start < budgetMs);
  return ran;
}

void Warmup::Finish() {
  while (!Queue().empty()) Run(1e9);
}

size_t Warmup::pending() { return Queue().size(); }

void Warmup::Clear() {
  Queue().clear();
  Pending().clear();
}

void Warmup::SetUploader(std::function<void(const std::shared_ptr<Texture>&)> upload) {
  Uploader() = std::move(upload);
}

}  // namespace wk
