// The token file and the migration of the legacy token files.
#include "common/services/cloud/cloud_tokens.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/files.h"

namespace common {

namespace fs = std::filesystem;

namespace {
// Keeps the cloud tokens in one JSON file and takes over tokens from the two older text files.
// load() reads the JSON file and turns to migrateLegacy() when it is absent, damaged or without
// tokens; the migration writes through save(). Old text files may end in line breaks or spaces,
// which trimmed() cuts from the end only.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
    s.pop_back();
  return s;
}
} // namespace

std::optional<CloudTokens> FileTokenStore::load() {
  if (auto text = engine::readFile(file())) {
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    // Each field is a text when present; anything else is a damaged file.
    auto field = [&j](const char* key, std::string& into) {
      const auto it = j.find(key);
      if (it == j.end()) return true;
      if (!it->is_string()) return false;
      into = it->get<std::string>();
      return true;
    };
    CloudTokens t;
    if (j.is_object() && field("access_token", t.accessToken) &&
        field("refresh_token", t.refreshToken) && field("access_token_secret", t.legacySecret)) {
      // A legacy secret alone does not count as a token, so such a file also falls through to the
      // migration.
      if (!t.empty()) return t;
    } else {
      log("cloud tokens: " + CLOUD_TOKENS_FILE + " is damaged; signing in again");
    }
  }
  return migrateLegacy();
}

// If saving fails, the token is still returned for this run and the old files stay, so the next
// load tries again.
std::optional<CloudTokens> FileTokenStore::migrateLegacy() {
  const fs::path tokenFile = folder_ / "access_token", secretFile = folder_ / "access_token_secret";
  auto token = engine::readFile(tokenFile);
  if (!token || trimmed(*token).empty()) return std::nullopt;
  CloudTokens t;
  t.accessToken = trimmed(*token);
  if (auto secret = engine::readFile(secretFile)) t.legacySecret = trimmed(*secret);
  // The old files go only once the tokens are safely in the new one.
  if (!save(t)) return t;
  std::error_code ec;
  fs::remove(tokenFile, ec);
  fs::remove(secretFile, ec);
  log("cloud tokens: moved the stored token into " + CLOUD_TOKENS_FILE);
  return t;
}

bool FileTokenStore::save(const CloudTokens& tokens) {
  // An empty refresh token is written as an empty text, which load() accepts; the legacy secret is
  // written only when there is one.
  nlohmann::json j = {{"access_token", tokens.accessToken}, {"refresh_token", tokens.refreshToken}};
  if (!tokens.legacySecret.empty()) j["access_token_secret"] = tokens.legacySecret;
  if (const auto written = engine::writeFileAtomic(file(), j.dump(), 0600); !written) {
    log("cloud tokens: not saved: " + written.error());
    return false;
  }
  return true;
}

void FileTokenStore::clear() {
  // The error code keeps remove() from throwing when the file cannot be deleted.
  std::error_code ec;
  fs::remove(file(), ec);
}

} // namespace common
