// Font name resolution to the Debian font packages' files.
#include "engine/backend/sdl/fonts.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {
namespace fs = std::filesystem;

// Turns a font name into the path of a font file. resolveFont tries the name as an absolute path,
// then in the resource folder, and last in a table of installed faces, whose keys and lookups both
// pass through canon so that different spellings meet. systemFont gives the face to use when
// nothing resolves.
const char* OPEN_SANS = "/usr/share/fonts/truetype/open-sans/";
const char* ROBOTO = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/";

// Names compared without case, spaces, dashes and a trailing ".ttf".
std::string canon(const std::string& n) {
  std::string out;
  for (char c : n)
    if (c != ' ' && c != '-' && c != '_')
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Comes after the lowercasing, so ".TTF" is cut too: "OpenSans-Bold.TTF" ends as "opensansbold".
  // The size test keeps a bare ".ttf" from becoming empty.
  if (out.size() > 4 && out.ends_with(".ttf")) out.resize(out.size() - 4);
  return out;
}

// Built on the first call and reused after. An entry does not prove that the file is installed, so
// resolveFont still tests the disk.
const std::map<std::string, fs::path>& known() {
  static const std::map<std::string, fs::path> table = [] {
    std::map<std::string, fs::path> t;
    for (const char* s :
         {"Regular", "Bold", "Italic", "BoldItalic", "Semibold", "Light", "ExtraBold"})
      t[canon(std::string("OpenSans-") + s)] =
          fs::path(OPEN_SANS) / (std::string("OpenSans-") + s + ".ttf");
    for (const char* s :
         {"Regular", "Bold", "Italic", "BoldItalic", "Medium", "Light", "Thin", "Black"})
      t[canon(std::string("Roboto-") + s)] =
          fs::path(ROBOTO) / (std::string("Roboto-") + s + ".ttf");
    t[canon("OpenSans")] = fs::path(OPEN_SANS) / "OpenSans-Regular.ttf";
    t[canon("Roboto")] = fs::path(ROBOTO) / "Roboto-Regular.ttf";
    // The platform's system fonts.
    t[canon("system")] = fs::path(DEJAVU) / "DejaVuSans.ttf";
    t[canon("nativeSystemFont")] = fs::path(DEJAVU) / "DejaVuSans.ttf";
    t[canon("systemBold")] = fs::path(DEJAVU) / "DejaVuSans-Bold.ttf";
    t[canon("nativeSystemFontBold")] = fs::path(DEJAVU) / "DejaVuSans-Bold.ttf";
    t[canon("Helvetica")] = fs::path(DEJAVU) / "DejaVuSans.ttf";
    t[canon("Helvetica-Bold")] = fs::path(DEJAVU) / "DejaVuSans-Bold.ttf";
    t[canon("DejaVuSans")] = fs::path(DEJAVU) / "DejaVuSans.ttf";
    t[canon("DejaVuSans-Bold")] = fs::path(DEJAVU) / "DejaVuSans-Bold.ttf";
    return t;
  }();
  return table;
}
} // namespace

std::optional<fs::path> resolveFont(const std::string& name, const fs::path& resourceDir) {
  if (name.empty()) return std::nullopt;
  // With ec passed, a file test that errors counts as no match instead of throwing.
  std::error_code ec;
  fs::path direct(name);
  if (direct.is_absolute() && fs::is_regular_file(direct, ec)) return direct;
  if (!resourceDir.empty()) {
    // The name is used as written here, not through canon, and a hit wins over an installed face
    // of the same name.
    for (const fs::path& cand : {resourceDir / name, resourceDir / (name + ".ttf"),
                                 resourceDir / "fonts" / (name + ".ttf")})
      if (fs::is_regular_file(cand, ec)) return cand;
  }
  auto it = known().find(canon(name));
  if (it != known().end() && fs::is_regular_file(it->second, ec)) return it->second;
  return std::nullopt;
}

// Returns the path without checking that the file exists.
fs::path systemFont(bool bold) {
  return fs::path(DEJAVU) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

} // namespace engine
