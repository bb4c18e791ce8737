// A one-shot HTTP listener on 127.0.0.1 for a sign-in's redirect: non-blocking, moved on by
// the runtime's pump on the main thread, GET only, closed after the redirect or a time-out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/result.h"

namespace engine {

class Runtime;

class LoopbackListener {
public:
  static constexpr size_t MAX_REQUEST = 8 * 1024;
  static constexpr int64_t LIFETIME_MS = 300 * 1000;
  // Connections served at a time; more wait in the system's queue until one closes.
  static constexpr size_t MAX_CONNECTIONS = 8;
  // A connection without a whole request by then is closed.
  static constexpr int64_t IDLE_MS = 10 * 1000;

  // What the handler answers for one request target ("/redirect?code=..."): the page for the
  // browser, and whether this was the redirect (the listener then closes). A target holds
  // printable ASCII only; any other byte is answered 400 without the handler.
  struct Reply {
    bool done = false;
    int status = 200;
    std::string body;
  };
  using Handler = std::function<Reply(const std::string& target)>;

  LoopbackListener(Runtime& rt, Handler handler);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // Binds a free port; fails with the reason when the system refuses.
  Result<void> start();
  void close();
  bool open() const { return fd_ >= 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>/redirect"
  std::string redirectUrl() const;
  // Called once, when the listener closes by itself: after the redirect, or timed out.
  std::function<void(bool timedOut)> onClosed;

private:
  struct Conn {
    int fd;
    std::string in;
    std::string out;
    size_t sent = 0;
    bool replied = false;
    int64_t opened = 0;
  };
  bool pump();
  void serve(Conn& c);
  void finish(bool timedOut);

  Runtime& rt_;
  Handler handler_;
  int fd_ = -1, port_ = 0;
  int64_t deadline_ = 0;
  uint64_t pumpId_ = 0;
  bool done_ = false;
  std::vector<Conn> conns_;
};

} // namespace engine
