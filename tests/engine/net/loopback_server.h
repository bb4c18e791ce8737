// A one-thread HTTP server on 127.0.0.1 for network tests: answers, holds the line, or sends
// without end.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Serves one connection at a time on its own thread: run() accepts a client, reads its request,
// stores it under mutex_ for lastRequest(), then replies, stays silent or floods according to
// mode_. The system picks the port in the constructor, so tests build addresses with url(). held_
// belongs to the server thread until the destructor has joined it; stop_ and sent_ are atomics
// because both threads touch them.
class LoopbackServer {
public:
  enum class Mode { reply, hang, endless };

  LoopbackServer(Mode mode, std::string reply = {}) : mode_(mode), reply_(std::move(reply)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::listen(listen_, 4) == 0) {
      socklen_t len = sizeof a;
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
      port_ = ntohs(a.sin_port);
    }
    // Started last, in the constructor body: run() uses members declared further down, and they
    // are all initialised by now. port_ is also final, so port() needs no lock.
    thread_ = std::thread([this] { run(); });
  }

  ~LoopbackServer() {
    // The order matters: stop_ ends the loops, join() waits for the thread, and only then are the
    // sockets it was using closed.
    stop_ = true;
    thread_.join();
    for (int fd : held_)
      ::close(fd);
    ::close(listen_);
  }

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string lastRequest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
  }

  // A port on 127.0.0.1 that nothing listens on (bound, then released).
  static int unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
  }

private:
  // Every wait is short and the loop ends with stop_, so the destructor never blocks long.
  void run() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      std::string req = readRequest(fd);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        request_ = req;
      }
      if (mode_ == Mode::hang) {
        held_.push_back(fd); // keeps the connection open without a word until the end
        continue;
      }
      ::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      if (mode_ == Mode::endless) sendUntilDropped(fd);
      ::shutdown(fd, SHUT_WR);
      ::close(fd);
    }
  }

  // Body bytes after the reply's head until the client hangs up (or the test ends).
  void sendUntilDropped(int fd) {
    const std::string chunk(64 * 1024, 'x');
    while (!stop_) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      // With MSG_NOSIGNAL a client that hung up shows as a failed send; without it SIGPIPE could
      // end the whole test process.
      if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) return;
      sent_ += chunk.size();
    }
  }

public:
  size_t bodyBytesSent() const { return sent_; }

private:
  std::string readRequest(int fd) {
    std::string in;
    size_t need = std::string::npos;
    // At most 200 rounds of up to 20 ms, so a silent client holds the thread for about 4 s.
    for (int i = 0; i < 200 && !stop_; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      size_t end = in.find("\r\n\r\n");
      if (end != std::string::npos && need == std::string::npos) {
        // A blank line found at 150 with a Content-Length of 9 gives 150 + 4 + 9 = 163 bytes to
        // wait for. The cl < end test below ignores the same words inside a body.
        need = end + 4;
        auto cl = in.find("Content-Length: ");
        if (cl != std::string::npos && cl < end) need += std::stoul(in.substr(cl + 16));
      }
      if (need != std::string::npos && in.size() >= need) break;
    }
    return in;
  }

  Mode mode_;
  std::string reply_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> sent_{0};
  std::thread thread_;
  std::vector<int> held_;
  std::mutex mutex_;
  std::string request_;
};
