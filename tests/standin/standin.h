// A stand-in of the maker's server for tests: real HTTP (or https) and a TCP line echo on
// 127.0.0.1, on threads of its own, with scripted replies per page and a journal of requests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace standin {

class CloudService;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// One request as it arrived.
struct JournalEntry {
  std::string method, path, query;
  Pairs headers;
  std::string body;
  Pairs fields; // the query's, then the form body's, in order, repeats kept

  nlohmann::json toJson() const;
  std::string field(const std::string& name) const; // the first of that name, or ""
  int count(const std::string& name) const;
};

struct Options {
  std::filesystem::path content{}; // served for GETs outside /cgi-bin/ and /init/; may be empty
  // Replies per page ("sendComment", "velbora2", ... and "tcp" for the line exchange), taken
  // in order: "ok", "invalid", an HTTP status ("503"), "hang", "drop", or any other text as the
  // body of a 200. When a page's list is used up: "ok" ("myGames" JSON for "velbora_get").
  std::map<std::string, std::deque<std::string>> replies{};
  std::string access{};                      // the isok value the game pages want; empty: any
  std::filesystem::path journal{};           // one JSON line per request, when set
  std::filesystem::path tlsCert{}, tlsKey{}; // https when both are set
};

// Reads a replies file: a JSON object of page name to a list of replies.
std::optional<std::map<std::string, std::deque<std::string>>>
readReplies(const std::filesystem::path& file, std::string* error);

// Form decoding as a CGI library does it: "+" is a blank, %XX a byte, repeats kept in order.
Pairs decodeForm(const std::string& text);

class Server {
public:
  explicit Server(Options options);
  ~Server(); // stops and joins
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds 127.0.0.1 on free ports and starts serving; false with a reason when it cannot.
  bool start(std::string* error = nullptr);
  void stop();

  int port() const { return port_; }
  int tcpPort() const { return tcpPort_; }
  bool tls() const;
  // "http://127.0.0.1:PORT" (https with TLS).
  std::string base() const;
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }

  void setReplies(const std::string& page, std::deque<std::string> replies);
  // The cloud-storage service under /cloud.
  CloudService& cloud();
  std::vector<JournalEntry> journal() const;
  std::vector<JournalEntry> journal(const std::string& path) const; // of one path only
  // Lines that reached the TCP echo, in order.
  std::vector<std::string> tcpLines() const;

private:
  struct Impl;
  std::string nextReply(const std::string& page);
  void record(JournalEntry entry);
  void tcpLoop();
  void waitWhileRunning(int maxMs);

  Options options_;
  std::unique_ptr<Impl> impl_;
  int port_ = 0, tcpPort_ = 0, tcpListen_ = -1;
  std::thread http_, tcp_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<JournalEntry> journal_;
  std::vector<std::string> tcpLines_;
};

} // namespace standin
