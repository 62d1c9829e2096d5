// Running the game binary as a child process and reading what it prints, line by line, with a
// deadline: the kill test and the soak watch a live game from outside.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace whiskers::stress {

using Clock = std::chrono::steady_clock;

class Child {
 public:
  /// Starts `args` (args[0] is the program); its stdout comes here, its stderr too when
  /// `withStderr`, else it is thrown away.
  Child(const std::vector<std::string>& args, bool withStderr) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      if (withStderr) {
        dup2(fds[1], 2);
      } else {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
      }
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && status_ < 0) Kill();
    if (out_ >= 0) close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  /// Reads what the child printed until `deadline`, or until it closes its output. True when
  /// the output is closed (the child has ended or is ending).
  bool ReadUntil(Clock::time_point deadline) {
    char buf[65536];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return true;
      Take(std::string(buf, static_cast<size_t>(n)));
    }
  }
  /// Everything until the child closes its output, then its exit status (waitpid form).
  int Finish() {
    ReadUntil(Clock::now() + std::chrono::hours(2));
    return Wait();
  }
  /// SIGKILL now; what it had printed before stays readable.
  int Kill() {
    kill(pid_, SIGKILL);
    // Lines written before the kill are still in the pipe.
    char buf[65536];
    for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) Take(std::string(buf, static_cast<size_t>(n)));
    return Wait();
  }
  /// Complete lines so far.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void Take(const std::string& chunk) {
    partial_ += chunk;
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
      lines_.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
  }
  int Wait() {
    if (status_ < 0) {
      int st = 0;
      waitpid(pid_, &st, 0);
      status_ = st;
    }
    return status_;
  }
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

}  // namespace whiskers::stress
