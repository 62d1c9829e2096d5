/*
 * Writes a text report when the process gets a listed fatal signal or an uncaught exception, and
 * finds the reports that earlier runs left behind. Install stores the folder and hooks both
 * routes; each hook calls Write and then passes control to the handler that was there before. The
 * folder, the context line and the one-report flag are process-wide, so Install has to come before
 * a report can be written. On the next start, TakeNewReports compares file names with the last one
 * remembered in the store.
 */
#include "sdk/crash_reporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "engine/log.h"
#include "engine/store.h"

namespace whiskers::sdk {
namespace {

// Everything the handlers touch lives in fixed storage: a crashing process may not allocate.
char g_folder[1024] = {};
char g_context[256] = {};
// Set by whichever hook runs first. An uncaught exception ends in abort, which raises SIGABRT, so
// without this flag the same crash would be reported twice.
std::atomic<bool> g_reporting{false};
std::terminate_handler g_oldTerminate = nullptr;
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
// Previous handlers, at the same index as their signal in kSignals; OnSignal and Uninstall both
// rely on that pairing.
struct sigaction g_old[sizeof kSignals / sizeof kSignals[0]];
bool g_installed = false;
std::atomic<bool> g_fatal{false};

// write may accept only part of the text, so the loop carries on from where it stopped. On an
// error the rest is dropped, since a crashing process has nobody to tell.
void Put(int fd, const char* text) {
  size_t n = std::strlen(text);
  while (n > 0) {
    const ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

// Fills the buffer from its end, because digits come out lowest first. The longest value, 19
// digits with a minus sign, fits the 24 bytes.
void PutNumber(int fd, long long v) {
  char buf[24];
  int i = 23;
  buf[i] = 0;
  const bool neg = v < 0;
  // Negated as unsigned, since the smallest long long has no positive counterpart and negating it
  // directly would overflow.
  unsigned long long u = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u && i > 1);
  if (neg) buf[--i] = '-';
  Put(fd, buf + i);
}

/// The report, written with plain system calls only. `path` gets its name.
bool Write(const char* what, char* path, size_t pathSize) {
  if (!g_folder[0]) return false;
  const long long now = static_cast<long long>(::time(nullptr));
  // crash-<seconds>-<pid>.txt
  char name[96] = "/crash-";
  char digits[24];
  int len = 0;
  // Digits are collected lowest first and copied back in reverse, which also returns len to 0 for
  // the process id below. Time 1700000000 and id 4321 give "/crash-1700000000-4321.txt".
  for (long long v = now; v > 0 && len < 20; v /= 10) digits[len++] = static_cast<char>('0' + v % 10);
  size_t at = std::strlen(name);
  while (len > 0) name[at++] = digits[--len];
  name[at++] = '-';
  for (long long v = ::getpid(); v > 0 && len < 20; v /= 10) digits[len++] = static_cast<char>('0' + v % 10);
  while (len > 0) name[at++] = digits[--len];
  // Five bytes: the four characters and the terminating zero that strlen and strcat need.
  std::memcpy(name + at, ".txt", 5);
  if (std::strlen(g_folder) + std::strlen(name) + 1 > pathSize) return false;
  std::strcpy(path, g_folder);
  std::strcat(path, name);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  Put(fd, "Whiskers crash report\nwhat: ");
  Put(fd, what);
  Put(fd, "\ntime: ");
  PutNumber(fd, now);
  Put(fd, " (seconds since 1970, UTC)\nwhere: ");
  Put(fd, g_context[0] ? g_context : "unknown");
  Put(fd, "\nlast log lines:\n");
  const char* lines[32];
  const int n = wk::DeviceLog::Recent(lines, 32);
  for (int i = 0; i < n; ++i) {
    Put(fd, "  ");
    Put(fd, lines[i]);
    Put(fd, "\n");
  }
  ::close(fd);
  return true;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "signal SIGSEGV (invalid memory access)";
    case SIGABRT: return "signal SIGABRT (abort)";
    case SIGFPE: return "signal SIGFPE (arithmetic fault)";
    case SIGILL: return "signal SIGILL (illegal instruction)";
    case SIGBUS: return "signal SIGBUS (bus error)";
    default: return "fatal signal";
  }
}

void OnSignal(int sig) {
  if (!g_reporting.exchange(true)) {
    char path[1200];
    Write(SignalName(sig), path, sizeof path);
  }
  // Hand the signal on as if we had not been here (the sanitizers and the system report it too).
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    if (kSignals[i] == sig) sigaction(sig, &g_old[i], nullptr);
  // The signal is blocked while its handler runs, so this one stays pending until OnSignal returns
  // and then reaches the restored handler.
  raise(sig);
}

[[noreturn]] void OnTerminate() {
  std::string what = "uncaught exception";
  // Rethrowing is the way to get at the exception's type and text; terminate can also be called
  // with no exception active, and then the general text stays.
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = std::string("uncaught exception: ") + ex.what();
    } catch (...) {
      what = "uncaught exception of an unknown type";
    }
  }
  if (!g_reporting.exchange(true)) {
    char path[1200];
    Write(what.c_str(), path, sizeof path);
  }
  if (g_oldTerminate) g_oldTerminate();
  std::abort();
}

}  // namespace

void CrashReporter::Install(const std::string& folder) {
  std::snprintf(g_folder, sizeof g_folder, "%s", folder.c_str());
  g_reporting = false;
  // A repeated call only changes the folder and allows a new report. Hooking again would save our
  // own handlers as the previous ones, and OnSignal would then hand signals back to itself.
  if (g_installed) return;
  g_installed = true;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(kSignals[i], &sa, &g_old[i]);
  }
  g_oldTerminate = std::set_terminate(OnTerminate);
}

void CrashReporter::Uninstall() {
  if (!g_installed) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &g_old[i], nullptr);
  std::set_terminate(g_oldTerminate);
  g_installed = false;
}

void CrashReporter::SetContext(const std::string& context) {
  // Written whole before a handler could read it half-way only in a crash mid-copy: best effort.
  std::snprintf(g_context, sizeof g_context, "%s", context.c_str());
}

std::string CrashReporter::WriteReport(const std::string& what) {
  char path[1200] = {};
  return Write(what.c_str(), path, sizeof path) ? path : "";
}

std::vector<std::string> CrashReporter::TakeNewReports(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> reports;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("crash-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
      reports.push_back(entry.path().string());
  }
  // Names start with the time in seconds, so while that has the same number of digits, text order
  // is age order. The last entry is then the newest, which is what gets remembered.
  std::sort(reports.begin(), reports.end());
  // The newest report named so far: only later ones are new.
  wk::KeyValueStore& store = wk::KeyValueStore::Get();
  const std::string seen = store.GetString("CrashReportSeen", "");
  std::vector<std::string> fresh;
  for (const std::string& r : reports)
    if (fs::path(r).filename().string() > seen) fresh.push_back(r);
  for (const std::string& r : fresh) wk::DeviceLog::Error("Crash report from an earlier run: " + r);
  if (!fresh.empty()) store.SetString("CrashReportSeen", fs::path(fresh.back()).filename().string());
  return fresh;
}

void CrashReporter::SetReportUncaughtExceptionsAsFatal(bool fatal) { g_fatal = fatal; }
bool CrashReporter::reportsUncaughtExceptionsAsFatal() { return g_fatal; }

}  // namespace whiskers::sdk
