// Work handed from other threads to the main thread.
#include "engine/dispatcher.h"

#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/object.h"

namespace wk {
namespace {

std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
// Static initialisation runs on the thread that starts the program, which runs the frame.
const std::thread::id g_mainThread = std::this_thread::get_id();

}  // namespace

bool MainThreadDispatcher::IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

void MainThreadDispatcher::Install() {
  auto& hook = World::Get().hooks.dispatcher;
  if (!hook) hook = [] { RunPending(); };
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
  if (!fn) return;
  {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
  }
  if (IsMainThread()) Install();
}

void MainThreadDispatcher::RunPending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    batch.swap(g_queue);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      DeviceLog::Error(std::string("MainThreadDispatcher: task failed: ") + e.what());
    } catch (...) {
      DeviceLog::Error("MainThreadDispatcher: task failed");
    }
  }
}

size_t MainThreadDispatcher::Pending() {
  std::lock_guard lock(g_mutex);
  return g_queue.size();
}

void MainThreadDispatcher::Clear() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(g_mutex);
    dropped.swap(g_queue);
  }
  // Destroyed outside the lock: a captured object's destructor may Post.
}

}  // namespace wk
