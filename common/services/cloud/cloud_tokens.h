// The cloud client's credentials behind the platform's protected storage: on Linux a private
// file in the documents folder, and the move of the token files earlier versions left.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace common {

struct CloudTokens {
  std::string accessToken, refreshToken;
  // What the earlier sign-in kept beside its token; carried along, never sent.
  std::string legacySecret;
  bool empty() const { return accessToken.empty() && refreshToken.empty(); }
};

class TokenStore {
public:
  virtual ~TokenStore() = default;
  virtual std::optional<CloudTokens> load() = 0;
  virtual bool save(const CloudTokens& tokens) = 0;
  virtual void clear() = 0;
};

inline const std::string CLOUD_TOKENS_FILE = "cloud_tokens.json";

// "cloud_tokens.json" in the folder, mode 0600, written atomically. When it holds nothing, the
// files "access_token" and "access_token_secret" of the folder are read, moved into it and
// deleted. A damaged file counts as empty (with a console line, never its content).
class FileTokenStore final : public TokenStore {
public:
  FileTokenStore(std::filesystem::path folder, std::function<void(const std::string&)> log = {})
      : folder_(std::move(folder)), log_(std::move(log)) {}
  std::optional<CloudTokens> load() override;
  bool save(const CloudTokens& tokens) override;
  void clear() override;
  std::filesystem::path file() const { return folder_ / CLOUD_TOKENS_FILE; }

private:
  std::optional<CloudTokens> migrateLegacy();
  void log(const std::string& line) const {
    if (log_) log_(line);
  }
  std::filesystem::path folder_;
  std::function<void(const std::string&)> log_;
};

} // namespace common
