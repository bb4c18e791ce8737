// The stand-in server: routing of CGI pages, init files and content, scripted replies, the
// journal and the TCP line echo.
#include "tests/standin/standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <httplib.h>

#include "tests/standin/cloud_service.h"
#include "tests/standin/pictures.h"

namespace standin {

namespace {

// The -1 lets formDecode tell a real escape from a stray '%'.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in one pass, so decoded characters are not decoded again: "a%2Bb+c" gives "a+b c". A '%'
// without two hex digits after it is kept as it is.
std::string formDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
               hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      // Skips the two digits; the loop's own step passes the '%'.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// "/cgi-bin/<page>.py" -> page; "" otherwise.
std::string cgiPage(const std::string& path) {
  const std::string head = "/cgi-bin/", tail = ".py";
  // "/cgi-bin/.py" has exactly the 12 characters of head and tail, so its empty page name is
  // refused here.
  if (path.rfind(head, 0) != 0 || path.size() <= head.size() + tail.size()) return "";
  if (path.compare(path.size() - tail.size(), tail.size(), tail) != 0) return "";
  return path.substr(head.size(), path.size() - head.size() - tail.size());
}

// The pages on which the handler checks the access value.
bool isGamePage(const std::string& page) { return page == "velbora2" || page == "velbora_get"; }

std::string myGames() { return R"({"action":"myGames","mygames":[[1,"standin game"]]})"; }

} // namespace

// http stays null until start() creates it, so stop() has to test it. The cloud exists from
// construction and can be reached before the start.
struct Server::Impl {
  std::unique_ptr<httplib::Server> http;
  CloudService cloud;
};

CloudService& Server::cloud() { return impl_->cloud; }

Pairs decodeForm(const std::string& text) {
  Pairs out;
  if (text.empty()) return out;
  size_t start = 0;
  // Without another '&' amp is the text's size, and start then moves one past it, which ends the
  // loop. Empty pairs are skipped: "a=1&&b" gives (a, 1) and (b, "").
  while (start <= text.size()) {
    size_t amp = text.find('&', start);
    if (amp == std::string::npos) amp = text.size();
    const std::string pair = text.substr(start, amp - start);
    if (!pair.empty()) {
      // Splits at the first '=' and before decoding, so "x=1=2" gives the value "1=2" and an
      // encoded "%3D" or "%26" cannot split a field.
      const size_t eq = pair.find('=');
      if (eq == std::string::npos)
        out.emplace_back(formDecode(pair), "");
      else
        out.emplace_back(formDecode(pair.substr(0, eq)), formDecode(pair.substr(eq + 1)));
    }
    start = amp + 1;
  }
  return out;
}

nlohmann::json JournalEntry::toJson() const {
  auto pairs = [](const Pairs& p) {
    // A list of pairs instead of an object, to keep the order and repeated names.
    nlohmann::json a = nlohmann::json::array();
    for (const auto& [k, v] : p)
      a.push_back({k, v});
    return a;
  };
  return {{"method", method},          {"path", path}, {"query", query},
          {"headers", pairs(headers)}, {"body", body}, {"fields", pairs(fields)}};
}

// The first field of that name wins. A missing field and an empty one both give ""; count() tells
// them apart.
std::string JournalEntry::field(const std::string& name) const {
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return "";
}

int JournalEntry::count(const std::string& name) const {
  int n = 0;
  for (const auto& f : fields)
    n += f.first == name;
  return n;
}

std::optional<std::map<std::string, std::deque<std::string>>>
readReplies(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // A file that cannot be opened leaves the text empty, which parses to a discarded value;
  // exceptions are off, so both cases end in the error below.
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || !j.is_object()) {
    if (error) *error = "replies file is not a JSON object: " + file.string();
    return std::nullopt;
  }
  std::map<std::string, std::deque<std::string>> out;
  for (const auto& [page, list] : j.items()) {
    if (!list.is_array()) {
      if (error) *error = "replies of " + page + " are not a list";
      return std::nullopt;
    }
    // Entries that are not strings are kept as their JSON text: the number 404 becomes "404",
    // which the handler sends as a status, and an object becomes a JSON body.
    for (const auto& r : list)
      out[page].push_back(r.is_string() ? r.get<std::string>() : r.dump());
  }
  return out;
}

Server::Server(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

Server::~Server() { stop(); }

bool Server::tls() const { return !options_.tlsCert.empty() && !options_.tlsKey.empty(); }

std::string Server::base() const {
  return std::string(tls() ? "https" : "http") + "://" + hostPort();
}

// Replaces what is left of the page's script. It may be called while the server runs, as
// nextReply() takes the same lock.
void Server::setReplies(const std::string& page, std::deque<std::string> replies) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.replies[page] = std::move(replies);
}

std::vector<JournalEntry> Server::journal() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return journal_;
}

std::vector<JournalEntry> Server::journal(const std::string& path) const {
  std::vector<JournalEntry> out;
  // Works on the copy that journal() makes under the lock; locking here as well would block on the
  // same mutex.
  for (auto& e : journal())
    if (e.path == path) out.push_back(e);
  return out;
}

std::vector<std::string> Server::tcpLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tcpLines_;
}

// Takes one reply off the page's script. An empty result means that the caller uses its default,
// whether the script is missing, used up or holds an empty string.
std::string Server::nextReply(const std::string& page) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = options_.replies.find(page);
  if (it == options_.replies.end() || it->second.empty()) return "";
  std::string r = it->second.front();
  it->second.pop_front();
  return r;
}

void Server::record(JournalEntry entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!options_.journal.empty()) {
    // Written under the lock, so lines from different server threads do not mix.
    std::ofstream out(options_.journal, std::ios::app);
    // Bodies may hold bytes that are not UTF-8; without the replace handler dump() would throw on
    // them.
    out << entry.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  journal_.push_back(std::move(entry));
}

void Server::waitWhileRunning(int maxMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waiting releases the mutex, so other requests are still recorded and answered meanwhile.
  // stop() ends the wait early.
  wake_.wait_for(lock, std::chrono::milliseconds(maxMs), [this] { return stopping_.load(); });
}

bool Server::start(std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (tls())
    impl_->http =
        std::make_unique<httplib::SSLServer>(options_.tlsCert.c_str(), options_.tlsKey.c_str());
  else
    impl_->http = std::make_unique<httplib::Server>();
  httplib::Server& http = *impl_->http;
  if (!http.is_valid()) return fail("cannot set up the server (certificate or key unreadable)");

  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    JournalEntry e;
    e.method = req.method;
    e.path = req.path;
    const size_t q = req.target.find('?');
    e.query = q == std::string::npos ? "" : req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers)
      e.headers.emplace_back(k, v);
    e.body = req.body;
    // Query fields come before those of a form body, so field() prefers the query when both have
    // the name.
    e.fields = decodeForm(e.query);
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
      for (auto& f : decodeForm(req.body))
        e.fields.push_back(f);
    const std::string page = cgiPage(req.path);
    const std::string isok = e.field("isok");
    const int isokCount = e.count("isok");
    // Recorded before a reply is chosen, so refused, hanging and dropped requests are in the
    // journal too.
    record(e);

    std::string reply;
    if (!page.empty()) {
      reply = nextReply(page);
      if (reply.empty()) reply = page == "velbora_get" ? myGames() : "ok";
      // Comes after nextReply(), so a request with a wrong or missing isok still uses up a
      // scripted reply. An empty access option turns the check off.
      if (isGamePage(page) && !options_.access.empty() &&
          (isokCount == 0 || isok != options_.access))
        reply = "invalid access";
    } else if (req.path.rfind("/init/", 0) == 0) {
      // All paths under /init/ share the one script named "init".
      reply = nextReply("init");
      if (reply.empty()) reply = "{}";
    } else {
      // Content is scripted under its full path, and a scripted reply goes before a file on disk.
      reply = nextReply(req.path);
      if (reply.empty()) {
        const std::filesystem::path rel = std::filesystem::path(req.path).relative_path();
        bool plain = !options_.content.empty() && !rel.empty();
        // One "." or ".." part is enough to keep the content folder out of the answer.
        for (const auto& part : rel)
          plain = plain && part != ".." && part != ".";
        std::ifstream in(options_.content / rel, std::ios::binary);
        // A picture is drawn only when no file can be served, so a real file in the content folder
        // wins.
        if (!(plain && in))
          if (auto name = questionPicture(req.path)) {
            res.set_content(drawnPng(*name), "image/png");
            return;
          }
        if (!plain || !in) {
          res.status = 404;
          res.set_content("not found", "text/plain");
          return;
        }
        std::stringstream body;
        body << in.rdbuf();
        res.set_content(body.str(), "application/octet-stream");
        return;
      }
    }
    if (reply == "hang") {
      waitWhileRunning(60000);
      res.status = 503;
      return;
    }
    if (reply == "drop") {
      // Headers promise a body that never comes: the client sees a broken transfer.
      res.set_content_provider(64, "text/plain",
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    // Exactly three digits mean a status: "404" answers with 404 and the body "status 404", while
    // "4041" is sent as text.
    if (reply.size() == 3 && std::isdigit(static_cast<unsigned char>(reply[0])) &&
        std::isdigit(static_cast<unsigned char>(reply[1])) &&
        std::isdigit(static_cast<unsigned char>(reply[2]))) {
      res.status = std::stoi(reply);
      res.set_content("status " + reply, "text/plain");
      return;
    }
    res.set_content(reply, "text/plain");
  };
  impl_->cloud.registerRoutes(http);
  http.Get(".*", serve);
  http.Post(".*", serve);
  // One request per connection, so a client has to connect anew for each.
  http.set_keep_alive_max_count(1);

  port_ = http.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return fail("cannot bind 127.0.0.1");

  tcpListen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  // The port stays 0, which lets the system pick a free one; getsockname() below reads back which.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (tcpListen_ < 0 || ::bind(tcpListen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(tcpListen_, 8) != 0 ||
      ::getsockname(tcpListen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return fail("cannot bind the TCP echo");
  tcpPort_ = ntohs(a.sin_port);

  // Threads start only after both ports are bound, so the failure returns above leave none
  // running, and the ports are known before a request can come.
  http_ = std::thread([&http] { http.listen_after_bind(); });
  tcp_ = std::thread([this] { tcpLoop(); });
  // stop() only reaches a server that is already listening.
  for (int i = 0; i < 5000 && !http.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void Server::tcpLoop() {
  // Serves one connection at a time and one line on each, so a "hang" also holds up the
  // connections behind it.
  while (!stopping_) {
    pollfd p{tcpListen_, POLLIN, 0};
    // Polls for 50 ms instead of blocking in accept(), so that stopping_ is seen soon.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(tcpListen_, nullptr, nullptr);
    if (fd < 0) continue;
    std::string line;
    char c = 0;
    while (!stopping_) {
      pollfd q{fd, POLLIN, 0};
      if (::poll(&q, 1, 50) <= 0) continue;
      // A newline, a closed connection or an error ends the line. The newline is not kept, and a
      // line cut short is still recorded and answered.
      if (::recv(fd, &c, 1, 0) != 1 || c == '\n') break;
      line += c;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tcpLines_.push_back(line);
    }
    const std::string reply = nextReply("tcp");
    if (reply == "hang") {
      waitWhileRunning(60000);
    } else if (reply != "drop") {
      // No script or "ok" echoes the line; other text is sent in its place. After "drop" or "hang"
      // the connection closes without an answer.
      const std::string out = (reply.empty() || reply == "ok" ? line : reply) + "\n";
      ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
  }
}

void Server::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex that waitWhileRunning() checks it with; otherwise the wake-up could fall
    // between its check and its sleep and be lost.
    stopping_ = true;
  }
  wake_.notify_all();
  if (impl_->http) impl_->http->stop();
  if (http_.joinable()) http_.join();
  if (tcp_.joinable()) tcp_.join();
  // Closed after the join, because tcpLoop() polls this socket until it ends. The joinable tests
  // and the -1 let the destructor call stop() a second time.
  if (tcpListen_ >= 0) ::close(tcpListen_);
  tcpListen_ = -1;
}

} // namespace standin
