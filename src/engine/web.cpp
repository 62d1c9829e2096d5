// The browser as a platform. The page's half (the flags from the URL, the save folder mounted on
// IndexedDB and loaded before main, the copy after a write) is web/pre.js; this is the game's half.
#include "engine/web.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <exception>
#include <string>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/store.h"
#endif

namespace wk {

#ifdef __EMSCRIPTEN__
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<void()> end;
};
Loop& L() {
  static auto* l = new Loop();
  return *l;
}

// An exception no one caught ends the game, as it would end the process elsewhere; the page says so.
void Stop(const std::string& why) {
  emscripten_cancel_main_loop();
  L() = Loop{};
  DeviceLog::Error("Web: the game stopped on an uncaught exception: " + why);
  EM_ASM({
    if (Module.onAbort) Module.onAbort(UTF8ToString($0));
  }, why.c_str());
}

void Tick(void*) {
  try {
    if (L().frame()) return;
  } catch (const std::exception& e) {
    Stop(e.what());
    return;
  } catch (...) {
    Stop("not a standard exception");
    return;
  }
  emscripten_cancel_main_loop();
  auto end = std::move(L().end);
  L() = Loop{};
  if (end) end();
  EM_ASM({
    if (Module.whiskersEnded) Module.whiskersEnded();
  });
}

// What the page last said went wrong with the browser's storage ("" when nothing did).
std::string StorageError() {
  const int n = EM_ASM_INT({
    var e = Module.whiskersStorageError;
    return e ? lengthBytesUTF8(String(e)) + 1 : 0;
  });
  if (n <= 0) return "";
  std::string text(static_cast<size_t>(n), '\0');
  EM_ASM({ stringToUTF8(String(Module.whiskersStorageError), $0, $1); }, text.data(), n);
  text.resize(static_cast<size_t>(n - 1));
  return text;
}

bool g_copyFailing = false;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  // Another tab, a minimised window, a locked phone: what a phone app hears going to the background.
  App::InjectBackground(e->hidden != 0);
  return EM_FALSE;
}

}  // namespace

// Called by the page when a copy of the save folder to IndexedDB has ended (web/pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE void whiskers_storage_copied(int ok) {
  const bool failing = ok == 0;
  if (failing && !g_copyFailing)
    DeviceLog::Error("Storage: the save could not be kept in the browser's storage (" + StorageError() +
                     "); trying again at the next save");
  else if (!failing && g_copyFailing)
    DeviceLog::Info("Storage: the save reaches the browser's storage again");
  g_copyFailing = failing;
  KeyValueStore::Get().SetPersistFailing(failing);
}

bool Web::InPage() {
  static const bool inPage = EM_ASM_INT({ return typeof window != 'undefined' && typeof document != 'undefined'; }) != 0;
  return inPage;
}

void Web::RunFrames(std::function<bool()> frame, std::function<void()> end) {
  if (!InPage()) {
    while (frame()) {
    }
    if (end) end();
    return;
  }
  L() = Loop{std::move(frame), std::move(end)};
  // 0: on the page's animation frames. Simulating an endless loop keeps the caller's stack (and
  // what `frame` refers to there) as it is while the browser calls back.
  emscripten_set_main_loop_arg(Tick, nullptr, 0, 1);
}

void Web::Install() {
  if (!InPage()) return;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  KeyValueStore& store = KeyValueStore::Get();
  store.SetPersistHook([](bool now) {
    EM_ASM({
      if (Module.whiskersPersist) Module.whiskersPersist($0 != 0);
    }, now ? 1 : 0);
  });
  const bool refused = EM_ASM_INT({ return Module.whiskersStorageRefused ? 1 : 0; }) != 0;
  if (refused) {
    DeviceLog::Error("Storage: the browser refuses to keep the save (" + StorageError() +
                     "); progress lasts until the page is closed");
    g_copyFailing = true;
    store.SetPersistFailing(true);
  }
}

void Web::CanvasSize(int& w, int& h) {
  double cw = 0, ch = 0;
  if (InPage()) emscripten_get_element_css_size("#canvas", &cw, &ch);
  w = static_cast<int>(cw);
  h = static_cast<int>(ch);
}

#else

bool Web::InPage() { return false; }
void Web::RunFrames(std::function<bool()> frame, std::function<void()> end) {
  while (frame()) {
  }
  if (end) end();
}
void Web::Install() {}
void Web::CanvasSize(int& w, int& h) { w = h = 0; }

#endif

}  // namespace wk
