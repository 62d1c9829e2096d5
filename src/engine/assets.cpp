// Shipped files and whole-file writes.
#include "engine/assets.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace wk {
namespace fs = std::filesystem;
namespace {

// Guards g_root and g_searchPaths. It is not recursive, and root() holds it while calling
// ExecutableFolder(), which therefore must not take it.
std::mutex g_mutex;
std::optional<std::string> g_root;                      // SetRoot
std::vector<std::string> g_searchPaths = {"assets"};    // SetSearchPaths

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kJarScheme = "jar:";

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "my%20dir" -> "my dir"; a malformed escape stays as written.
std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%2F" gives 2 * 16 + 15 = 47, which is '/'. The result is not scanned again, so "%2520"
        // becomes "%20" and not a space.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// "file:///a/b" -> "/a/b"; "file://localhost/a" -> "/a"; a plain path stays as it is.
std::string StripFileScheme(std::string_view p) {
  if (!StartsWith(p, kFileScheme)) return std::string(p);
  std::string_view rest = p.substr(kFileScheme.size());
  if (StartsWith(rest, "localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  return PercentDecode(rest);
}

std::string TooLarge(const std::string& path, const std::string& size, size_t maxBytes) {
  return path + " is too large (" + size + " bytes, over the cap of " + std::to_string(maxBytes) + " bytes)";
}

// Checks the cap twice, from the reported size and again as chunks arrive. An empty file gives an
// empty string, while nullopt means failure; error may be null.
std::optional<std::string> ReadWhole(const std::string& path, std::string* error, size_t maxBytes = SIZE_MAX) {
  std::error_code ec;
  // With ec a missing path yields false instead of an exception, so SDL still gets to try names
  // that are not on disk, such as entries of an Android package.
  if (fs::is_directory(path, ec)) {  // fopen would open it and read nothing
    if (error) *error = path + " is a folder";
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    if (error) *error = std::string("cannot open ") + path + ": " + SDL_GetError();
    return std::nullopt;
  }
  std::string text;
  // SDL gives a negative size when it cannot tell. The size > 0 tests keep that from turning into
  // a huge unsigned number, in the cap check and in reserve.
  Sint64 size = SDL_RWsize(rw);
  // Refused before a byte is read: a huge file must cost neither the time nor the memory.
  if (size > 0 && static_cast<uint64_t>(size) > maxBytes) {
    SDL_RWclose(rw);
    if (error) *error = TooLarge(path, std::to_string(size), maxBytes);
    return std::nullopt;
  }
  if (size > 0) text.reserve(static_cast<size_t>(size));
  char buf[16 * 1024];
  for (;;) {
    size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
    if (n == 0) break;
    text.append(buf, n);
    if (text.size() > maxBytes) {  // a stream whose size was not known up front
      SDL_RWclose(rw);
      if (error) *error = TooLarge(path, "more than " + std::to_string(maxBytes), maxBytes);
      return std::nullopt;
    }
  }
  SDL_RWclose(rw);
  return text;
}

std::string FsPath(const std::string& path) { return StripFileScheme(path); }

}  // namespace

// An empty root still counts as set: root() then returns "" and Resolve leaves relative names as
// they are.
void Assets::SetRoot(std::string root) {
  std::lock_guard lock(g_mutex);
  g_root = std::move(root);
}

void Assets::SetSearchPaths(std::vector<std::string> besideExecutable) {
  std::lock_guard lock(g_mutex);
  g_searchPaths = std::move(besideExecutable);
}

std::string Assets::ExecutableFolder() {
  // Asked once, on the first call, then kept. SDL hands over the buffer, which SDL_free must
  // release; a null result leaves the folder empty.
  static const std::string folder = [] {
    std::string f;
    if (char* base = SDL_GetBasePath()) {
      f = base;
      SDL_free(base);
    }
    return f;
  }();
  return folder;
}

void Assets::ResetRoot() {
  std::lock_guard lock(g_mutex);
  g_root.reset();
}

std::string Assets::root() {
  std::lock_guard lock(g_mutex);
  if (g_root) return *g_root;
  if (const char* env = std::getenv("WHISKERS_ASSETS"); env && *env) return env;
#ifdef __ANDROID__
  return "";  // the package itself: SDL reads its assets by relative name
#else
  // A bundle (iOS, macOS), a folder beside the executable, or an installed tree's data folder.
  if (const std::string exe = ExecutableFolder(); !exe.empty())
    for (const std::string& rel : g_searchPaths) {
      // An executable folder "/opt/game/bin/" with rel "../share" becomes "/opt/game/share". An
      // absolute rel replaces the executable's folder altogether, as operator/ does.
      const fs::path p = (fs::path(exe) / rel).lexically_normal();
      std::error_code ec;
      if (fs::is_directory(p, ec)) {
        std::string r = p.string();
        if (r.size() > 1 && r.back() == '/') r.pop_back();
        return r;
      }
    }
  return "./assets";
#endif
}

std::string Assets::Resolve(const std::string& relPath) {
  std::string r = root();
  if (r.empty()) return relPath;  // Android: SDL reads package assets by relative name
  if (relPath.empty()) return r;
  if (r.back() == '/' || relPath.front() == '/') return r + relPath;
  return r + "/" + relPath;
}

std::optional<std::string> Assets::ReadText(const std::string& relPath) {
  return ReadWhole(Resolve(relPath), nullptr);
}

std::optional<std::string> Assets::ReadPath(const std::string& path, std::string* error, size_t maxBytes) {
  if (StartsWith(path, kJarScheme)) {
    // jar:file://<package>!/assets/<x>: the package is ours, so <x> is one of our assets.
    auto bang = path.find("!/");
    if (bang == std::string::npos) {
      if (error) *error = "no entry in package path " + path;
      return std::nullopt;
    }
    std::string_view entry = std::string_view(path).substr(bang + 2);
    if (StartsWith(entry, "assets/")) entry.remove_prefix(7);
    return ReadWhole(Resolve(PercentDecode(entry)), error, maxBytes);
  }
  if (StartsWith(path, kFileScheme)) return ReadWhole(StripFileScheme(path), error, maxBytes);
  if (path.find("://") != std::string::npos) {
    if (error) *error = "unsupported address " + path;
    return std::nullopt;
  }
  return ReadWhole(path, error, maxBytes);
}

bool Assets::WriteText(const std::string& pathIn, const std::string& text) {
  static std::atomic<unsigned> counter{0};
  const fs::path path = FsPath(pathIn);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // Beside the target, so the rename stays in one folder. The process id and the counter keep
  // concurrent writers apart, as in "save.txt.tmp-4242-0".
  const fs::path tmp = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The call stands left of && ok, so flush, fsync and fclose run even after an earlier failure;
  // otherwise the file would stay open.
  ok = std::fflush(f) == 0 && ok;
  // On disk before the rename, so a crash leaves the old file or the new one, never an empty one.
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) {
    fs::rename(tmp, path, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(tmp, ec);
  return ok;
}

std::vector<std::string> Assets::ListFolder(const std::string& pathIn) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened starts at the end iterator, giving an empty list. Increment
  // sets ec anew, so a failed type check skips just that entry.
  for (fs::directory_iterator it(FsPath(pathIn), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Assets::FolderExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(FsPath(path), ec);
}

bool Assets::FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(FsPath(path), ec);
}

bool Assets::CreateFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(FsPath(path), ec);
  // The second look decides, so a folder that existed already counts as success, and a plain file
  // at that path does not.
  return fs::is_directory(FsPath(path), ec);
}

}  // namespace wk
