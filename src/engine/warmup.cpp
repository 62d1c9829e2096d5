#include "engine/warmup.h"

#include <deque>

#include "engine/frame_stats.h"
#include "engine/graphics.h"

namespace wk {

namespace {
std::deque<std::function<void()>>& Queue() {
  static auto* q = new std::deque<std::function<void()>>();
  return *q;
}
std::function<void(const std::shared_ptr<Texture>&)>& Uploader() {
  static auto* u = new std::function<void(const std::shared_ptr<Texture>&)>();
  return *u;
}
}  // namespace

void Warmup::Add(std::function<void()> job) {
  if (job) Queue().push_back(std::move(job));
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
    if (Uploader()) Texture::NoteNewIn(&made);
    job();
    Texture::NoteNewIn(nullptr);
    // Uploads go first in the queue, each a job: a job's painting and its upload share no frame
    // they would overfill.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      q.push_front([w = *it] {
        if (auto t = w.lock(); t && Uploader()) Uploader()(t);
      });
    ++ran;
  } while (FrameStats::ThreadCpuMs() - start < budgetMs);
  return ran;
}

void Warmup::Finish() {
  while (!Queue().empty()) Run(1e9);
}

size_t Warmup::pending() { return Queue().size(); }

void Warmup::Clear() { Queue().clear(); }

void Warmup::SetUploader(std::function<void(const std::shared_ptr<Texture>&)> upload) {
  Uploader() = std::move(upload);
}

}  // namespace wk
