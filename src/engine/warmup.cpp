#include "engine/warmup.h"

#include <deque>

#include "engine/frame_stats.h"

namespace wk {

namespace {
std::deque<std::function<void()>>& Queue() {
  static auto* q = new std::deque<std::function<void()>>();
  return *q;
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
    job();
    ++ran;
  } while (FrameStats::ThreadCpuMs() - start < budgetMs);
  return ran;
}

void Warmup::Finish() {
  while (!Queue().empty()) Run(1e9);
}

size_t Warmup::pending() { return Queue().size(); }

void Warmup::Clear() { Queue().clear(); }

}  // namespace wk
