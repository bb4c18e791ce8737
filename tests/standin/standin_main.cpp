// velbora-standin: serves on 127.0.0.1 around one command, for tests of whole runs.
//   velbora-standin --documents DIR [--content DIR] [--replies FILE] [--journal FILE]
//                   [--tls CERT KEY] [--max-seconds N] -- COMMAND...
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/command_line.h"
#include "tests/standin/cloud_service.h"
#include "tests/standin/standin.h"

namespace {

int usage(const std::string& why) {
  std::fprintf(stderr,
               "velbora-standin: %s\nusage: velbora-standin --documents DIR [--content DIR] "
               "[--replies FILE] [--journal FILE] [--tls CERT KEY] [--max-seconds N] -- "
               "COMMAND...\n",
               why.c_str());
  return 2;
}

// Reading through the stream buffer leaves the state of `in` as opening it left it, so `ok` tells
// whether the file could be opened. An existing empty file therefore gives "" with `ok` true, a
// missing one "" with `ok` false.
std::string readText(const std::filesystem::path& p, bool* ok = nullptr) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  if (ok) *ok = static_cast<bool>(in);
  return s.str();
}

bool writeText(const std::filesystem::path& p, const std::string& text) {
  // The text goes to a neighbour file first and is then renamed over the target, so the old file
  // stays in place until the new one is written. The inner block closes the stream before the
  // rename.
  const std::filesystem::path tmp = p.string() + ".standin";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, p, ec);
  return !ec;
}

// Points the game's configuration at this server: its `server` section, other sections kept.
bool mergeServices(const std::filesystem::path& docs, const standin::Server& s) {
  const std::filesystem::path file = docs / "Services.json";
  nlohmann::json j = nlohmann::json::object();
  if (std::filesystem::exists(file)) {
    // With exceptions off, text that does not parse gives a discarded value, which is no object,
    // so the merge then starts from an empty one.
    j = nlohmann::json::parse(readText(file), nullptr, false);
    if (!j.is_object()) j = nlohmann::json::object();
  }
  // Indexing a missing key creates it as null, which the next line turns into an object. Keys
  // already in the section that are not set below, such as "access", stay.
  nlohmann::json& server = j["server"];
  if (!server.is_object()) server = nlohmann::json::object();
  server["base"] = s.base();
  server["contentBase"] = s.base();
  server["imageServer"] = s.base() + "/images/";
  server["commentForm"] = s.base() + "/comment-form";
  server["gamesApi"] = s.base() + "/games/v1/";
  server["tcpPort"] = s.tcpPort();
  if (!server.contains("contentFolder")) server["contentFolder"] = "/content";
  // Unlike `server`, this section is replaced as a whole.
  j["cloud"] = standin::CloudService::servicesSection(s.base());
  return writeText(file, j.dump(2));
}

bool replaceMarker(const std::filesystem::path& docs, const standin::Server& s) {
  const std::filesystem::path file = docs / "Defaults.json";
  // Without this file there is nothing to replace, which counts as success.
  if (!std::filesystem::exists(file)) return true;
  std::string text = readText(file);
  const std::string marker = "@STANDIN@";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
    text.replace(at, marker.size(), s.hostPort());
  return writeText(file, text);
}

// Runs the command and waits for it, at most maxSeconds; then it is ended. Returns its exit code
// (124 when it had to be ended, 127 when it could not start).
int runCommand(const std::vector<std::string>& cmd, int maxSeconds) {
  // Pointers into the strings of `cmd`, which must outlive the exec. The list is built before the
  // fork because the server's threads are running and the child gets a copy of the calling thread
  // alone. execvp needs the closing null.
  std::vector<char*> argv;
  for (const auto& a : cmd)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    ::execvp(argv[0], argv.data());
    // Reached when execvp returns, that is, when it failed. _exit then leaves the child without
    // running the parent's exit handlers, and the parent reads 127 as an ordinary exit code.
    std::fprintf(stderr, "velbora-standin: cannot run %s\n", argv[0]);
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
  int status = 0;
  while (true) {
    // WNOHANG makes this a poll, so the deadline is checked about every 20 ms while the command
    // runs.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "velbora-standin: command still running after %d s; ending it\n",
                   maxSeconds);
      ::kill(pid, SIGTERM);
      // Two seconds to end on SIGTERM, then SIGKILL. Either way the child is reaped before 124 is
      // returned, so with a limit of 120 the call can take about 122 seconds.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      if (::waitpid(pid, &status, WNOHANG) != pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
      }
      return 124;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // The shell's convention for a death by signal: SIGKILL, number 9, gives 137.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace

int main(int argc, char** argv) {
  standin::Options options;
  std::filesystem::path docs;
  int maxSeconds = 120;
  // Everything after the first "--" is the command, whatever it looks like.
  int own = 1;
  while (own < argc && std::string(argv[own]) != "--")
    ++own;
  // Without a "--", `own` equals argc and `own + 1` would point past the end; min makes the range
  // empty. For "velbora-standin --documents d -- ls -l", `own` is 3 and the command is argv[4] and
  // argv[5].
  std::vector<std::string> command(argv + std::min(own + 1, argc), argv + argc);

  std::string replies, maxText;
  std::vector<std::string> tls;
  CLI::App cli("Serves the maker's pages on 127.0.0.1 around one command, for tests.",
               "velbora-standin");
  cli.footer("usage: velbora-standin --documents DIR [OPTIONS] -- COMMAND...");
  // Set before the options are added, since each takes these defaults when it is created; an
  // option given twice then keeps its last value.
  cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  cli.add_option("--documents", docs, "the run's documents folder")->type_name("DIR");
  cli.add_option("--content", options.content, "the content files served")->type_name("DIR");
  cli.add_option("--replies", replies, "the scripted replies")->type_name("FILE");
  cli.add_option("--journal", options.journal, "where every request is written")->type_name("FILE");
  cli.add_option("--tls", tls, "serve https with this certificate and key")
      ->type_name("CERT KEY")
      ->expected(2);
  cli.add_option("--max-seconds", maxText, "end the command after this long (120)")
      ->type_name("N")
      ->check(engine::cli::whole(1, INT_MAX));
  // Passing `own` as the count hides the command's own flags from this parser.
  if (auto code = engine::cli::parse(cli, own, argv)) return *code;
  // The option's check used the same range, so the number is present here and fits an int.
  if (!maxText.empty())
    maxSeconds = static_cast<int>(*engine::cli::wholeNumber(maxText, 1, INT_MAX));
  if (tls.size() == 2) {
    options.tlsCert = tls[0];
    options.tlsKey = tls[1];
  }
  if (!replies.empty()) {
    std::string error;
    auto read = standin::readReplies(replies, &error);
    if (!read) return usage(error);
    options.replies = *read;
  }
  if (docs.empty()) return usage("--documents is required");
  if (command.empty()) return usage("no command after --");
  // An error is not reported here; a folder that cannot be used shows up when the files are
  // written into it below.
  std::error_code ec;
  std::filesystem::create_directories(docs, ec);

  // The game pages want the configured access value, when the documents hold one.
  bool ok = false;
  auto services = nlohmann::json::parse(readText(docs / "Services.json", &ok), nullptr, false);
  if (ok && services.is_object() && services.contains("server") && services["server"].is_object()) {
    const auto& access = services["server"].value("access", nlohmann::json::array());
    if (access.is_array() && !access.empty() && access[0].is_string())
      options.access = access[0].get<std::string>();
  }

  // The server takes its options here, so the replies, certificate and access value must all be
  // set by now.
  standin::Server server(options);
  std::string error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "velbora-standin: %s\n", error.c_str());
    return 1;
  }
  // Needs the started server, because both calls write its port into the files.
  if (!mergeServices(docs, server) || !replaceMarker(docs, server)) {
    std::fprintf(stderr, "velbora-standin: cannot write into %s\n", docs.string().c_str());
    return 1;
  }
  const int code = runCommand(command, maxSeconds);
  server.stop();
  return code;
}
