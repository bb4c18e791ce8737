// One line exchange over a plain TCP socket, with time-outs: connect, send, read one line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

struct TcpLineResult {
  bool connected = false;
  bool sent = false;
  bool refused = false;            // the message was more than one line: nothing was sent
  std::optional<std::string> line; // the reply line without its line end
  std::string error;               // why the step that failed failed
};

constexpr size_t TCP_MAX_LINE = 64 * 1024;

// Connects to host:port (connect time-out), sends `message` whole, and when `readReply` reads
// one line of at most TCP_MAX_LINE bytes (read time-out for the whole line). Blocks the caller
// for at most the two time-outs; the socket is always closed. The message is one line: its
// own line end may close it, and one with a CR or LF anywhere else is refused unsent.
TcpLineResult tcpLineExchange(const std::string& host, int port, const std::string& message,
                              bool readReply, int connectTimeoutMs, int readTimeoutMs);

// The text with control bytes written as \xNN, fit for a console line.
std::string escapeControlBytes(const std::string& text);

} // namespace engine
