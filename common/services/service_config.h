// Credentials and addresses of the outside services, read from "Services.json" in the
// documents folder. Nothing here is built in: with no file, every service stays silent.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace common {

inline const std::string SERVICES_FILE = "Services.json";

struct ServiceConfig {
  // Remote logging: the input host (no scheme) and the customer token.
  std::string logHost;
  std::string logToken;
  // Analytics: the web-analytics property id and the game-analytics keys per platform.
  std::string gaPropertyId;
  std::string gameKeyIOS, gameSecretIOS, gameKeyAndroid, gameSecretAndroid;

  bool remoteLogConfigured() const { return !logHost.empty() && !logToken.empty(); }
};

// The token form the logging service issues: 8-4-4-4-12 hex digits.
bool isCustomerToken(const std::string& token);

// Reads the file; a missing or damaged file, or a value of the wrong form, leaves the fields
// empty. `problems` receives one line per rejected entry, never the values themselves.
ServiceConfig loadServiceConfig(const std::filesystem::path& documentsFolder,
                                std::string* problems = nullptr);
ServiceConfig parseServiceConfig(const std::string& text, std::string* problems = nullptr);

} // namespace common
