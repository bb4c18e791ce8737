// The TCP line exchange on POSIX sockets: non-blocking connect and reads bounded by poll.
#include "engine/net/tcp_line.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace engine {

namespace {

// Sends one line to a TCP peer and, if asked, reads one line back, blocking the caller meanwhile.
// tcpLineExchange() refuses a bad message or port before it opens anything, tries the resolved
// addresses in turn, then sends and reads under a second deadline. Its waits go through waitFor(),
// which takes a fixed point in time, so retries do not lengthen them. Socket closes the descriptor
// on every return, and the result's flags tell how far the exchange got.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

// Clamped at 0 because poll takes a negative time-out as "wait for ever". A rest below one
// millisecond also becomes 0.
int remainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on fd until the deadline; false on time-out or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline,
             std::string& error) {
  while (true) {
    pollfd p{fd, events, 0};
    // The time left is worked out anew on each turn, so a signal that interrupts poll does not
    // restart the wait. A positive result may also mean an error or hang-up on the socket, which
    // the caller's next socket call brings out.
    const int r = ::poll(&p, 1, remainingMs(deadline));
    if (r > 0) return true;
    if (r == 0) {
      error = "timed out";
      return false;
    }
    if (errno != EINTR) {
      error = std::strerror(errno);
      return false;
    }
  }
}

} // namespace

TcpLineResult tcpLineExchange(const std::string& host, int port, const std::string& message,
                              bool readReply, int connectTimeoutMs, int readTimeoutMs) {
  TcpLineResult result;
  std::string body = message;
  // One line end is taken off a copy used for the check alone: "hi\r\n" passes as "hi", while
  // "hi\n\n" leaves "hi\n" and is refused. The message goes out as given, so a missing line end is
  // not added.
  if (!body.empty() && body.back() == '\n') body.pop_back();
  if (!body.empty() && body.back() == '\r') body.pop_back();
  if (body.find_first_of("\r\n") != std::string::npos) {
    // Several lines would reach the peer as several messages.
    result.refused = true;
    result.error = "a line break inside the message; not sent";
    return result;
  }
  if (port < 1 || port > 65535) {
    result.error = "no valid port";
    return result;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  std::string h = host;
  // getaddrinfo wants an IPv6 address without its brackets: "[::1]" becomes "::1".
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (const int rc = ::getaddrinfo(h.c_str(), service.c_str(), &hints, &found); rc != 0) {
    result.error = ::gai_strerror(rc);
    return result;
  }
  Socket sock;
  // One deadline for all addresses together, started after the name lookup. If the first address
  // uses it up, later ones get a wait of 0 ms.
  const auto connectDeadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(connectTimeoutMs);
  for (addrinfo* a = found; a && !result.connected; a = a->ai_next) {
    // Closes the socket of the failed attempt before its descriptor is overwritten; Socket closes
    // only the last one.
    if (sock.fd >= 0) ::close(sock.fd);
    sock.fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (sock.fd < 0) {
      result.error = std::strerror(errno);
      continue;
    }
    ::fcntl(sock.fd, F_SETFL, ::fcntl(sock.fd, F_GETFL) | O_NONBLOCK);
    if (::connect(sock.fd, a->ai_addr, a->ai_addrlen) == 0) {
      result.connected = true;
      break;
    }
    if (errno != EINPROGRESS) {
      result.error = std::strerror(errno);
      continue;
    }
    if (!waitFor(sock.fd, POLLOUT, connectDeadline, result.error)) continue;
    // Writable means only that the connect has ended; SO_ERROR tells whether it succeeded.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(sock.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err == 0)
      result.connected = true;
    else
      result.error = std::strerror(err);
  }
  ::freeaddrinfo(found);
  if (!result.connected) return result;
  // Drops the reason left by an earlier address that failed before this one connected.
  result.error.clear();

  // Covers the sending as well as the reply, so a slow send leaves less time to read.
  const auto readDeadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs);
  size_t off = 0;
  while (off < message.size()) {
    if (!waitFor(sock.fd, POLLOUT, readDeadline, result.error)) return result;
    // send may take only part of the message, hence the offset. MSG_NOSIGNAL turns a closed peer
    // into an error here instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(sock.fd, message.data() + off, message.size() - off, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      result.error = std::strerror(errno);
      return result;
    }
    off += static_cast<size_t>(n);
  }
  result.sent = true;
  if (!readReply) return result;

  std::string line;
  char buf[4096];
  while (true) {
    if (!waitFor(sock.fd, POLLIN, readDeadline, result.error)) return result;
    const ssize_t n = ::recv(sock.fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) {
      result.error = std::strerror(errno);
      return result;
    }
    if (n == 0) {
      result.error = "connection closed before a line ended";
      return result;
    }
    line.append(buf, static_cast<size_t>(n));
    // A line of exactly 65536 bytes before its '\n' is accepted, a CR included in the count. Bytes
    // received after the '\n' are dropped.
    if (const size_t nl = line.find('\n'); nl != std::string::npos && nl <= TCP_MAX_LINE) {
      line.resize(nl);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      result.line = std::move(line);
      return result;
    }
    if (line.size() > TCP_MAX_LINE) {
      result.error = "line longer than 65536 bytes";
      return result;
    }
  }
}

// Byte 0x1b becomes the four characters \x1b. Bytes from 0x80 up pass unchanged, which keeps UTF-8
// readable; the unsigned cast stops them from comparing as negative and so below 0x20. A backslash
// is not doubled, so the result cannot be turned back with certainty.
std::string escapeControlBytes(const std::string& text) {
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

} // namespace engine
