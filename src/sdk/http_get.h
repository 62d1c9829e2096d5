// A plain HTTP/1.1 GET for the remote configuration stand-in: one request on its own connection,
// no TLS, no redirects. Blocking, for a worker thread. Our own: the packaged HTTP library brings
// a TLS library the game never uses, resident from start-up (megabytes).
#pragma once
#include <cstddef>
#include <string>

namespace whiskers::sdk {

struct HttpAnswer {
  int status = 0;
  std::string body;
  std::string retryAfter;  ///< the Retry-After header, empty without one
};

enum class HttpError { None, BadAddress, Connection, Write, Read, Timeout, TooLarge, Malformed };
const char* ToString(HttpError e);

/// GETs `address` ("http://host[:port][/path]"), waiting at most `timeoutSeconds` for the
/// connection and for each read and write; a body above `maxBytes` is refused.
HttpError HttpGet(const std::string& address, double timeoutSeconds, size_t maxBytes, HttpAnswer& out);

}  // namespace whiskers::sdk
