// The remote configuration's own HTTP GET against a loopback server: plain and chunked bodies,
// the size cap, headers, and addresses it cannot serve.
#include "sdk/http_get.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace whiskers::sdk {
namespace {

// Runs an HTTP server on its own thread for the life of the object. The constructor returns only
// once the server is running, so a test can send requests at once.
class Loopback {
 public:
  Loopback() {
    server_.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "120");
      res.set_content("{\"a\": 1}", "application/json");
    });
    server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      // Called again with the number of bytes sent so far: offsets 0, 1000 and 2000 each write
      // 1000 bytes, and 3000 ends the body. A chunked answer announces no total length, so the cap
      // can only be applied while reading.
      res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 3000) {
          sink.done();
          return true;
        }
        const std::string part(1000, 'x');
        sink.write(part.data(), part.size());
        return true;
      });
    });
    // Binding before the thread starts lets the system pick a free port and makes port_ known
    // before url() is used.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Loopback() {
    // Stopping makes the listening call return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST(HttpGetTest, ReadsStatusHeadersAndBodiesWithinTheCap) {
  Loopback server;
  struct Case {
    const char* path;
    size_t cap;
    HttpError error;
    int status;
    size_t bodySize;
  };
  // The plain body is 8 bytes, so a cap of 7 is one too few. Statuses 429 and 404 are still
  // answers, not errors.
  const Case cases[] = {
      {"/plain", 1000, HttpError::None, 429, 8},
      {"/plain", 7, HttpError::TooLarge, 0, 0},
      {"/chunked", 5000, HttpError::None, 200, 3000},
      {"/chunked", 2500, HttpError::TooLarge, 0, 0},
      {"/missing", 1000, HttpError::None, 404, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " cap " + std::to_string(c.cap));
    HttpAnswer a;
    ASSERT_EQ(HttpGet(server.url(c.path), 2, c.cap, a), c.error);
    // The zeros in the failing rows are never compared.
    if (c.error != HttpError::None) continue;
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body.size(), c.bodySize);
  }
  HttpAnswer a;
  ASSERT_EQ(HttpGet(server.url("/plain"), 2, 1000, a), HttpError::None);
  EXPECT_EQ(a.retryAfter, "120");
  EXPECT_EQ(a.body, "{\"a\": 1}");
}

TEST(HttpGetTest, RefusesWhatItCannotServe) {
  HttpAnswer a;
  // An unsupported scheme, an empty host and an unclosed IPv6 bracket must each be reported as a
  // bad address, not as a failed connection.
  EXPECT_EQ(HttpGet("https://127.0.0.1/x", 1, 100, a), HttpError::BadAddress);
  EXPECT_EQ(HttpGet("http://:80/x", 1, 100, a), HttpError::BadAddress);
  EXPECT_EQ(HttpGet("http://[::1/x", 1, 100, a), HttpError::BadAddress);
}

}  // namespace
}  // namespace whiskers::sdk
