/*
 * Fetches one http address over a non-blocking socket, using poll to put a limit on each wait.
 * HttpGet splits the address, has Connect open the socket, sends the request and then gathers
 * bytes in one buffer. ParseHead reads status and headers from that buffer once they are complete,
 * and they decide how the end of the body is recognised: by length, by last chunk or by the
 * connection closing. The socket is closed on every return by its owner object.
 */
#include "sdk/http_get.h"

// A page fetches through the browser: nothing here is built for it but the error names.
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#endif

namespace whiskers::sdk {

const char* ToString(HttpError e) {
  switch (e) {
    case HttpError::None: return "none";
    case HttpError::BadAddress: return "bad address";
    case HttpError::Connection: return "could not connect";
    case HttpError::Write: return "could not send the request";
    case HttpError::Read: return "the connection broke";
    case HttpError::Timeout: return "timed out";
    case HttpError::TooLarge: return "the answer is too large";
    case HttpError::Malformed: return "not an HTTP answer";
  }
  return "?";
}

#ifndef __EMSCRIPTEN__
namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Parsed {
  int status = 0;
  std::string retryAfter;
  bool chunked = false;
  long long length = -1;  // Content-Length, -1 without one
  size_t bodyAt = 0;
};

// The status line and headers, once the blank line that ends them has come.
bool ParseHead(const std::string& raw, Parsed& p) {
  // False means more bytes are needed, and the caller tries again with a longer buffer. A complete
  // head with a bad first line returns true with status -1 instead, so that waiting stops.
  const size_t end = raw.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  p.bodyAt = end + 4;
  size_t line = raw.find("\r\n");
  const std::string first = raw.substr(0, line);
  if (first.rfind("HTTP/1.", 0) != 0 || first.size() < 12) {
    p.status = -1;
    return true;
  }
  // The code starts after "HTTP/1.1 ", nine characters in; "HTTP/1.1 200" is the shortest line
  // accepted, at 12.
  p.status = std::atoi(first.c_str() + 9);
  // `line` sits on the line break before the next header. The last header's own break is where the
  // blank line begins, so reaching `end` stops the loop, at once when there are no headers.
  while (line < end) {
    const size_t next = raw.find("\r\n", line + 2);
    const std::string h = raw.substr(line + 2, next - line - 2);
    line = next;
    const size_t colon = h.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Lower(h.substr(0, colon));
    size_t v = colon + 1;
    while (v < h.size() && (h[v] == ' ' || h[v] == '\t')) ++v;
    const std::string value = h.substr(v);
    if (name == "content-length") p.length = std::atoll(value.c_str());
    else if (name == "transfer-encoding") p.chunked = Lower(value).find("chunked") != std::string::npos;
    else if (name == "retry-after") p.retryAfter = value;
  }
  return true;
}

// A chunked body, whole: false until its last chunk has come (or when it is broken: `broken`).
bool Unchunk(const std::string& raw, size_t at, std::string& body, bool& broken) {
  // Each call decodes again from the first chunk, so what an earlier incomplete attempt left must
  // go.
  body.clear();
  while (true) {
    const size_t eol = raw.find("\r\n", at);
    if (eol == std::string::npos) return false;
    char* end = nullptr;
    // The size is hexadecimal, and parsing stops at the first other character, so an extension
    // after ";" is ignored.
    const unsigned long long n = std::strtoull(raw.c_str() + at, &end, 16);
    if (end == raw.c_str() + at) {
      broken = true;
      return false;
    }
    if (n == 0) return true;
    if (raw.size() < eol + 2 + n + 2) return false;
    body.append(raw, eol + 2, n);
    // Steps over the size line's break, the data and the data's break: for "4\r\nWiki\r\n" at 0,
    // eol is 1 and the next size line starts at 9.
    at = eol + 2 + n + 2;
  }
}

class Socket {
 public:
  ~Socket() {
    if (fd >= 0) close(fd);
  }
  int fd = -1;
};

bool Wait(int fd, short events, int ms) {
  // poll also wakes for errors and hang-ups, so true only means that the next socket call will not
  // block; that call then shows the real result. A signal merely restarts the wait.
  pollfd p{fd, events, 0};
  int r = 0;
  do r = poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

HttpError Connect(const std::string& host, const std::string& port, int ms, Socket& s) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return HttpError::Connection;
  // Addresses are tried in turn until one connects, each with its own wait of `ms`. Once one has
  // timed out, Timeout is what gets reported if no later one succeeds.
  HttpError e = HttpError::Connection;
  for (addrinfo* a = found; a; a = a->ai_next) {
    Socket tryIt;
    tryIt.fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (tryIt.fd < 0) continue;
    fcntl(tryIt.fd, F_SETFL, fcntl(tryIt.fd, F_GETFL) | O_NONBLOCK);
    if (connect(tryIt.fd, a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) continue;
      if (!Wait(tryIt.fd, POLLOUT, ms)) {
        e = HttpError::Timeout;
        continue;
      }
      // Writable only means the attempt has ended; SO_ERROR tells whether it worked.
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(tryIt.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) continue;
    }
    s.fd = tryIt.fd;
    // Ownership has moved to `s`; without this the local destructor would close the connection
    // just made.
    tryIt.fd = -1;
    e = HttpError::None;
    break;
  }
  freeaddrinfo(found);
  return e;
}

}  // namespace

HttpError HttpGet(const std::string& address, double timeoutSeconds, size_t maxBytes, HttpAnswer& out) {
  // The contents of `out` count only when None is returned, as a failed chunked read can leave
  // part of a body in it. A 404 also returns None, so callers must look at the status.
  out = {};
  if (address.rfind("http://", 0) != 0) return HttpError::BadAddress;
  const size_t slash = address.find('/', 7);
  const std::string hostPort = address.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
  const std::string path = slash == std::string::npos ? "/" : address.substr(slash);
  std::string host = hostPort, port = "80";
  if (!host.empty() && host.front() == '[') {  // [::1]:8080
    // For "[::1]:8080" the bracket closes at 4, giving port "8080" and host "::1". The Host header
    // keeps the bracketed form from hostPort.
    const size_t close = host.find(']');
    if (close == std::string::npos) return HttpError::BadAddress;
    if (close + 1 < host.size() && host[close + 1] == ':') port = host.substr(close + 2);
    host = host.substr(1, close - 1);
  } else if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.empty() || port.empty()) return HttpError::BadAddress;
  // At least 1 ms, because poll takes a negative timeout as waiting for ever.
  const int ms = std::max(1, static_cast<int>(timeoutSeconds * 1000));
  Socket s;
  if (HttpError e = Connect(host, port, ms, s); e != HttpError::None) return e;

  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + hostPort +
                              "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
  for (size_t sent = 0; sent < request.size();) {
    if (!Wait(s.fd, POLLOUT, ms)) return HttpError::Timeout;
    // MSG_NOSIGNAL turns a connection closed by the other side into an error return; otherwise
    // SIGPIPE would by default end the process.
    const ssize_t n = send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return HttpError::Write;
    sent += static_cast<size_t>(n);
  }

  constexpr size_t kMaxHead = 64 * 1024;
  std::string raw;
  Parsed head;
  bool headDone = false;
  char buf[16384];
  while (true) {
    // Checked before waiting, since the read that completed the head may have brought the whole
    // body too.
    if (headDone) {
      const size_t have = raw.size() - head.bodyAt;
      if (head.length >= 0 && static_cast<unsigned long long>(head.length) > maxBytes) return HttpError::TooLarge;
      if (head.length >= 0 && have >= static_cast<size_t>(head.length)) break;
      // A chunked body carries its sizes too: a little over the cap is still read.
      if (have > maxBytes + (head.chunked ? maxBytes / 8 + 64 : 0)) return HttpError::TooLarge;
      if (head.chunked) {
        bool broken = false;
        if (Unchunk(raw, head.bodyAt, out.body, broken)) break;
        if (broken) return HttpError::Malformed;
      }
    }
    if (!Wait(s.fd, POLLIN, ms)) return HttpError::Timeout;
    const ssize_t n = recv(s.fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) return HttpError::Read;
    if (n == 0) {  // closed: the body ends here unless it said otherwise
      if (!headDone) return HttpError::Malformed;
      if (head.chunked || (head.length >= 0 && raw.size() - head.bodyAt < static_cast<size_t>(head.length)))
        return HttpError::Read;
      break;
    }
    raw.append(buf, static_cast<size_t>(n));
    if (!headDone) {
      headDone = ParseHead(raw, head);
      // Limits how much is buffered from a server that never sends the blank line.
      if (!headDone && raw.size() > kMaxHead) return HttpError::Malformed;
      if (headDone && head.status < 0) return HttpError::Malformed;
    }
  }
  out.status = head.status;
  out.retryAfter = head.retryAfter;
  if (!head.chunked) out.body = raw.substr(head.bodyAt, head.length >= 0 ? static_cast<size_t>(head.length) : std::string::npos);
  // The chunked allowance above counts raw bytes, so the decoded size gets its own check: with a
  // cap of 1000, up to 1189 raw bytes are let through.
  if (out.body.size() > maxBytes) return HttpError::TooLarge;
  return HttpError::None;
}
#endif

}  // namespace whiskers::sdk
