// The loopback redirect listener: POSIX sockets in non-blocking mode, polled once a frame.
#include "engine/net/loopback_listener.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/runtime/runtime.h"

namespace engine {

namespace {
bool nonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string response(int status, const std::string& body) {
  const char* reason = status == 200   ? "OK"
                       : status == 404 ? "Not Found"
                       : status == 405 ? "Method Not Allowed"
                       : status == 431 ? "Request Header Fields Too Large"
                                       : "Bad Request";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" +
         body;
}
} // namespace

LoopbackListener::LoopbackListener(Runtime& rt, Handler handler)
    : rt_(rt), handler_(std::move(handler)) {}

LoopbackListener::~LoopbackListener() {
  onClosed = nullptr;
  close();
}

Result<void> LoopbackListener::start() {
  // A second start() drops the earlier socket, connections and pump, so there is never more than
  // one set.
  close();
  auto failed = [&](const char* what) -> Result<void> {
    // Saved first, since the calls inside close() can change errno.
    const int saved = errno;
    close();
    return fail(std::string(what) + ": " + std::strerror(saved));
  };
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return failed("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname() below reads it back for redirectUrl().
  addr.sin_port = 0;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return failed("bind");
  if (::listen(fd_, 8) != 0) return failed("listen");
  socklen_t len = sizeof addr;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return failed("getsockname");
  if (!nonBlocking(fd_)) return failed("fcntl");
  port_ = ntohs(addr.sin_port);
  done_ = false;
  deadline_ = rt_.now() + LIFETIME_MS;
  pumpId_ = rt_.addPump([this] { return pump(); });
  return {};
}

void LoopbackListener::close() {
  for (Conn& c : conns_)
    ::close(c.fd);
  conns_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (pumpId_) rt_.removePump(pumpId_);
  pumpId_ = 0;
}

std::string LoopbackListener::redirectUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/redirect";
}

void LoopbackListener::finish(bool timedOut) {
  // Copied, and called only after close(), so the callback may replace onClosed or call start()
  // again without its work being undone here.
  auto cb = onClosed;
  close();
  if (cb) cb(timedOut);
}

void LoopbackListener::serve(Conn& c) {
  c.replied = true;
  const size_t end = c.in.find("\r\n\r\n");
  // The second test catches headers that did end, but past the limit: the last recv can overshoot
  // it by up to 2048 bytes.
  if (end == std::string::npos || end + 4 > MAX_REQUEST) {
    c.out = response(431, "Request too large");
    return;
  }
  const size_t eol = c.in.find("\r\n");
  const std::string line = c.in.substr(0, eol);
  // The first and last spaces bound the target: in "GET /redirect?code=1 HTTP/1.1" they are at 3
  // and 20. With a single space the two are equal and the line is refused; a space inside the
  // target fails the printable test below.
  const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string::npos || sp2 == sp1 || line.compare(sp2 + 1, 5, "HTTP/") != 0) {
    c.out = response(400, "Bad request");
    return;
  }
  if (line.substr(0, sp1) != "GET") {
    c.out = response(405, "Only GET");
    return;
  }
  const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const bool printable = std::all_of(target.begin(), target.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b > 0x20 && b < 0x7f;
  });
  if (target.empty() || target[0] != '/' || !printable) {
    c.out = response(400, "Bad request");
    return;
  }
  Reply r;
  // Once a reply has been marked done the handler is not asked again; later requests get the
  // default Reply.
  if (!done_ && handler_) r = handler_(target);
  c.out = response(r.status, r.body);
  if (r.done) done_ = true;
}

bool LoopbackListener::pump() {
  if (fd_ < 0) return false;
  // Connections above the limit wait in the system's listen queue until a slot is free.
  while (conns_.size() < MAX_CONNECTIONS) {
    const int cfd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (cfd < 0) break;
    conns_.push_back({cfd, {}, {}, 0, false, rt_.now()});
  }
  for (size_t i = 0; i < conns_.size();) {
    Conn& c = conns_[i];
    bool drop = false;
    if (!c.replied) {
      char buf[2048];
      for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
          c.in.append(buf, static_cast<size_t>(n));
          if (c.in.size() > MAX_REQUEST) break;
          continue;
        }
        // The peer has finished sending. A complete request is still answered, since it may have
        // closed only its own sending side.
        if (n == 0) drop = c.in.find("\r\n\r\n") == std::string::npos;
        break;
      }
      // The idle time runs from the accept, not from the last byte, so a slow trickle cannot hold
      // a slot for longer.
      if (!drop && (c.in.find("\r\n\r\n") != std::string::npos || c.in.size() > MAX_REQUEST))
        serve(c);
      else if (rt_.now() - c.opened >= IDLE_MS)
        drop = true;
    }
    if (!drop && c.replied) {
      while (c.sent < c.out.size()) {
        const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n <= 0) {
          // The socket's buffer is full: sent keeps the position and the next pump goes on from
          // there.
          if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
          drop = true;
          break;
        }
        c.sent += static_cast<size_t>(n);
      }
      if (c.sent >= c.out.size()) drop = true;
    }
    if (drop) {
      ::close(c.fd);
      // The next connection moves into slot i, so i stays as it is; c must not be used after this.
      conns_.erase(conns_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Closed once the redirect's page is out, or when its time is up.
  if (done_ && conns_.empty()) {
    finish(false);
    return false;
  }
  if (rt_.now() >= deadline_) {
    // Connections still open at the deadline are cut off by the close() inside.
    finish(true);
    return false;
  }
  return true;
}

} // namespace engine
