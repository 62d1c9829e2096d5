// Reading the files shipped with the game (levels, scene values) and whole-file writes.
// Reads go through SDL_RWops, so the same calls read an Android package's assets.
// Must not depend on the game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wk {

class Assets {
 public:
  /// The assets folder. Chosen, first that applies: SetRoot; the WHISKERS_ASSETS environment
  /// variable; on Android the package itself (root "": SDL reads its assets by relative name);
  /// the first of the SetSearchPaths folders that exists, taken relative to the executable's
  /// folder; "./assets". Nothing of the build machine is baked in.
  static void SetRoot(std::string root);
  /// Folders relative to ExecutableFolder() that may hold the assets, first match wins (default:
  /// "assets", i.e. beside the executable or in the bundle's resources).
  static void SetSearchPaths(std::vector<std::string> besideExecutable);
  /// The running executable's folder, with a trailing '/' (SDL_GetBasePath; on iOS and macOS the
  /// bundle's resources); "" when the platform cannot tell (Android).
  static std::string ExecutableFolder();
  /// Forgets SetRoot (tests).
  static void ResetRoot();
  static std::string root();
  /// root() + "/" + relPath.
  static std::string Resolve(const std::string& relPath);

  /// A file under the assets folder, whole; nullopt when it cannot be read.
  static std::optional<std::string> ReadText(const std::string& relPath);
  /// A full path, a path relative to the working folder, or a URL-like path: "file://<path>",
  /// "jar:file://<package>!/assets/<x>" (the asset <x>). On failure `error` gets the reason.
  /// A file longer than `maxBytes` is refused before it is read whole ("<path> is too large
  /// (N bytes, over the cap of M bytes)").
  static std::optional<std::string> ReadPath(const std::string& path, std::string* error = nullptr,
                                             size_t maxBytes = SIZE_MAX);
  /// Whole-file write of `path` (parent folders are created); atomic: a temp file then a rename,
  /// so a reader never sees half a file.
  static bool WriteText(const std::string& path, const std::string& text);
  /// Names of the regular files in folder `path` (not recursive), sorted; empty when none.
  static std::vector<std::string> ListFolder(const std::string& path);
  static bool FolderExists(const std::string& path);
  static bool FileExists(const std::string& path);
  /// Creates the folder and its parents; true when it exists afterwards.
  static bool CreateFolder(const std::string& path);
};

}  // namespace wk
