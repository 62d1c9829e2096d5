// Runs the real game binary headless on a script and reads back what it printed.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

namespace whiskers::testing {

/// A fresh folder under the test temp dir. The process id keeps apart suites of other build
/// folders running at the same moment.
inline std::filesystem::path FreshTempDir(const std::string& name) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// Standard output of a shell command (add " 2>&1" to read the device log too).
inline std::string RunCommand(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  pclose(p);
  return out;
}

/// Writes `script` into `dir`, runs `whiskers --headless ARGS --data-dir DIR/save --script ...`
/// and returns everything it printed, the device log included.
inline std::string RunGame(const std::filesystem::path& dir, const std::string& args, const std::string& script,
                           const std::string& scriptName = "script.txt") {
  const auto file = dir / scriptName;
  std::ofstream(file) << script;
  return RunCommand(std::string(WHISKERS_BIN) + " --headless " + args + " --data-dir " + (dir / "save").string() +
                    " --script " + file.string() + " 2>&1");
}

/// The JSON objects of the `state: ` lines, in order.
inline std::vector<nlohmann::json> StatesIn(const std::string& out) {
  std::vector<nlohmann::json> states;
  size_t at = 0;
  while ((at = out.find("state: ", at)) != std::string::npos) {
    const size_t end = out.find('\n', at);
    states.push_back(nlohmann::json::parse(out.substr(at + 7, end - at - 7), nullptr, false));
    at = end;
  }
  return states;
}

}  // namespace whiskers::testing
