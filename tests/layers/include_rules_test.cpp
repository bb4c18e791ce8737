// The layering of docs/ARCHITECTURE.md, checked on the #include lines of every source file:
// includes point down only, SDL stays in sdl/ folders, and the model, the toolkit's core and
// the display library reach nothing above or beside them, not even through a header of another
// layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
  std::string target;  // as written
  bool system = false; // <...> rather than "..."
  int line = 0;
};

// Every header and source file of the layers and the tools, by path from the project root.
const std::map<std::string, std::vector<Include>>& sources() {
  static const std::map<std::string, std::vector<Include>> all = [] {
    std::map<std::string, std::vector<Include>> out;
    const fs::path root = VELBORA_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    for (const char* top : {"engine", "common", "game", "app", "tools"}) {
      for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        auto& list = out[fs::relative(entry.path(), root).generic_string()];
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
          std::smatch m;
          if (std::regex_search(text, m, include)) list.push_back({m[2], m[1] == "<", n});
        }
      }
    }
    return out;
  }();
  return all;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool startsWithAny(const std::string& s, const std::vector<std::string>& prefixes) {
  for (const auto& p : prefixes)
    if (startsWith(s, p)) return true;
  return false;
}
bool isSdl(const Include& inc) { return inc.system && startsWith(inc.target, "SDL"); }

const std::vector<std::string> DISPLAY_PARTS = {"engine/display/", "engine/widgets/",
                                                "engine/text/",    "engine/backend/",
                                                "engine/sound/",   "engine/native/"};

TEST(IncludeRules, ProjectIncludesAreWrittenFromTheRootAndExist) {
  for (const auto& [file, includes] : sources())
    for (const auto& inc : includes) {
      if (inc.system) continue;
      EXPECT_TRUE(sources().count(inc.target))
          << file << ":" << inc.line << " includes \"" << inc.target
          << "\", which is not a path from the project root";
    }
}

// A folder and the folders its files never include directly.
struct Rule {
  std::string folder;
  std::vector<std::string> never;
};

TEST(IncludeRules, LayersIncludeOnlyDownwards) {
  const std::vector<Rule> rules = {
      {"engine/", {"common/", "game/", "app/", "tools/"}},
      {"engine/runtime/",
       {"engine/display/", "engine/widgets/", "engine/text/", "engine/backend/", "engine/net/",
        "engine/sound/", "engine/native/"}},
      {"engine/display/", {"engine/backend/", "engine/sound/", "engine/native/", "engine/net/"}},
      {"engine/widgets/", {"engine/backend/", "engine/sound/", "engine/native/", "engine/net/"}},
      {"engine/text/", {"engine/backend/", "engine/sound/", "engine/native/", "engine/net/"}},
      {"common/", {"game/", "app/", "tools/"}},
      // The toolkit's three libraries: core below ui below the library services.
      {"common/core/", {"common/ui/", "common/services/"}},
      {"common/ui/", {"common/services/"}},
      // The game never opens the library services; only the app links them.
      {"game/", {"common/services/"}},
      {"game/model/",
       {"game/views/", "game/board/", "game/menu/", "game/hub/", "game/services/", "app/",
        "tools/"}},
      // Screens talk through bus events and scene names, not by including each other. The board
      // opens the settings overlay and the help; the hub opens the board and the settings.
      {"game/views/",
       {"game/board/", "game/menu/", "game/hub/", "game/services/", "app/", "tools/"}},
      {"game/menu/",
       {"game/board/", "game/hub/", "game/views/", "game/services/", "app/", "tools/"}},
      {"game/board/", {"game/hub/", "game/views/", "game/services/", "app/", "tools/"}},
      {"game/hub/", {"game/views/", "game/services/", "app/", "tools/"}},
      {"game/services/",
       {"game/board/", "game/menu/", "game/hub/", "game/views/", "app/", "tools/"}},
      {"tools/",
       {"app/", "game/views/", "game/board/", "game/menu/", "game/hub/", "game/services/",
        "common/services/"}},
  };
  for (const auto& rule : rules)
    for (const auto& [file, includes] : sources()) {
      if (!startsWith(file, rule.folder)) continue;
      for (const auto& inc : includes)
        EXPECT_FALSE(!inc.system && startsWithAny(inc.target, rule.never))
            << file << ":" << inc.line << " includes " << inc.target << " (" << rule.folder
            << " never includes it)";
    }
}

TEST(IncludeRules, SdlHeadersOnlyInSdlFolders) {
  for (const auto& [file, includes] : sources()) {
    // The build-time generators draw with SDL directly.
    if (startsWith(file, "tools/") || file.find("/sdl/") != std::string::npos) continue;
    for (const auto& inc : includes)
      EXPECT_FALSE(isSdl(inc)) << file << ":" << inc.line << " includes <" << inc.target
                               << "> outside an sdl/ folder";
  }
}

// The first chain of includes from `file` that reaches a forbidden file or an SDL header,
// empty when there is none.
std::vector<std::string> forbiddenChain(const std::string& file,
                                        const std::vector<std::string>& never, bool noSdl,
                                        std::set<std::string>& seen) {
  if (!seen.insert(file).second) return {};
  auto it = sources().find(file);
  if (it == sources().end()) return {};
  for (const auto& inc : it->second) {
    if (noSdl && isSdl(inc)) return {file, "<" + inc.target + ">"};
    if (inc.system) continue;
    if (startsWithAny(inc.target, never)) return {file, inc.target};
    auto rest = forbiddenChain(inc.target, never, noSdl, seen);
    if (!rest.empty()) {
      rest.insert(rest.begin(), file);
      return rest;
    }
  }
  return {};
}

std::string joined(const std::vector<std::string>& chain) {
  std::string out;
  for (const auto& c : chain)
    out += (out.empty() ? "" : " -> ") + c;
  return out;
}

TEST(IncludeRules, TheModelAndTheDisplayLibraryReachNothingAboveThemThroughAnyHeader) {
  struct Closure {
    std::vector<std::string> folders;
    std::vector<std::string> never;
    bool noSdl;
  };
  std::vector<std::string> modelNever = DISPLAY_PARTS;
  for (const char* f : {"game/views/", "game/board/", "game/menu/", "game/hub/", "game/services/",
                        "common/ui/", "common/services/", "app/", "tools/"})
    modelNever.push_back(f);
  std::vector<std::string> coreNever = DISPLAY_PARTS;
  for (const char* f : {"common/ui/", "common/services/", "game/", "app/", "tools/"})
    coreNever.push_back(f);
  const std::vector<Closure> closures = {
      // The model runs with no display: none of the toolkit's display headers either.
      {{"game/model/"}, modelNever, true},
      // The display library sees no SDL header and no backend.
      {{"engine/display/", "engine/widgets/", "engine/text/"},
       {"engine/backend/", "engine/sound/", "engine/native/", "engine/net/"},
       true},
      {{"engine/runtime/"}, DISPLAY_PARTS, true},
      // The toolkit's core has no display either, and the game and the display part of the
      // toolkit reach no library service.
      {{"common/core/"}, coreNever, true},
      {{"game/", "common/ui/"}, {"common/services/", "app/"}, false},
  };
  for (const auto& c : closures)
    for (const auto& [file, includes] : sources()) {
      if (!startsWithAny(file, c.folders)) continue;
      std::set<std::string> seen;
      const auto chain = forbiddenChain(file, c.never, c.noSdl, seen);
      EXPECT_TRUE(chain.empty()) << joined(chain);
    }
}

// The names of the member functions a class declares in a header (its body up to the end of
// the class), found by their call form "name(".
std::set<std::string> memberCalls(const std::string& header, const std::string& className) {
  std::ifstream in(fs::path(VELBORA_SOURCE_DIR) / header);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> out;
  const size_t start = text.find("class " + className + " ");
  if (start == std::string::npos) return out;
  const size_t end = text.find("\n};", start);
  std::string body = text.substr(start, end - start);
  body = std::regex_replace(body, std::regex("//[^\n]*"), ""); // comments name no member
  const std::regex call(R"(\b([A-Za-z_]\w*)\s*\()");
  for (std::sregex_iterator it(body.begin(), body.end(), call), e; it != e; ++it)
    out.insert((*it)[1]);
  return out;
}

// The display calls of QV (the panels and the display table's own) are declared in common/ui
// only: the core's QVTable declares none of them, and no core header names the display table.
TEST(IncludeRules, TheCoreHeadersDeclareNoDisplayCallOfTheTable) {
  std::set<std::string> display = memberCalls("common/ui/qv_panels.h", "QVPanels");
  for (const auto& name : memberCalls("common/ui/qv.h", "QVDisplayTable"))
    display.insert(name);
  for (const char* notCall : {"QVPanels", "QVDisplayTable", "setUp", "function", "void", "bool",
                              "if", "for", "while", "return", "sizeof", "decltype"})
    display.erase(notCall);
  ASSERT_GT(display.size(), 40u); // the scan found the panels' calls and the display table's
  ASSERT_TRUE(display.count("alert") && display.count("remove") && display.count("maskTouch"));
  const std::set<std::string> core = memberCalls("common/core/qv_table.h", "QVTable");
  ASSERT_TRUE(core.count("random") && core.count("console"));
  for (const auto& name : core)
    EXPECT_FALSE(display.count(name))
        << "common/core/qv_table.h declares QV's display call " << name;
  const std::regex displayTypes(R"(\b(QVPanels|QVDisplayTable)\b)");
  for (const auto& [file, includes] : sources()) {
    if (!startsWith(file, "common/core/") || file.substr(file.size() - 2) != ".h") continue;
    std::ifstream in(fs::path(VELBORA_SOURCE_DIR) / file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      EXPECT_FALSE(std::regex_search(line, displayTypes))
          << file << ":" << n << " names the display table: " << line;
  }
}

// The checks above must see the tree at all: an empty scan would pass every rule.
TEST(IncludeRules, TheScanSeesEveryLayer) {
  std::set<std::string> tops;
  size_t includes = 0;
  for (const auto& [file, list] : sources()) {
    tops.insert(file.substr(0, file.find('/')));
    includes += list.size();
  }
  EXPECT_EQ(tops, (std::set<std::string>{"app", "common", "engine", "game", "tools"}));
  EXPECT_TRUE(sources().count("game/model/blackboard.h"));
  for (const char* f :
       {"common/core/qv.h", "common/ui/display_link.h", "common/services/cloud/cloud.h",
        "game/menu/menu.h", "game/hub/unlock.h", "game/services/game_setup.h"})
    EXPECT_TRUE(sources().count(f)) << f;
  EXPECT_GT(includes, sources().size());
}

} // namespace
