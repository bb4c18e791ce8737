// Credentials and addresses of the outside services, read from "Services.json" in the
// documents folder. Nothing here is built in: with no file, every service stays silent.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace common {

inline const std::string SERVICES_FILE = "Services.json";

// The maker's server. Addresses are https, or http to a loopback host only (a test server).
struct ServerConfig {
  std::string base;                // scheme, host and optional port: "https://host[:port]"
  std::string contentBase;         // the content host's address
  std::string contentFolder;       // the shared content folder, a path ("/content")
  std::string imageServer;         // the default image folder's address
  std::string commentForm;         // the web comment form's address
  std::string gamesApi;            // the web games interface's address
  int tcpPort = 0;                 // the line exchange's port; 0 when not configured
  std::vector<std::string> access; // the access values, first `madwiz`, then `madness`
};

// Developers' devices and codes.
struct DeveloperConfig {
  std::vector<std::string> devices; // device ids, blanks removed
  std::string modeCode;             // typed as a comment: developer mode on
  std::string debugCode;            // with " on" or " off" as a comment: debug output
};

// The help screen's feedback line: its text and the survey it opens (https only).
struct HelpConfig {
  std::string feedbackText;
  std::string surveyUrl;
};

// The store game services: the play-games start-up values, the leaderboard ids by board name,
// and the defaults of the settings useLeaderBoards and gameBest (null when not configured).
struct GameServicesConfig {
  std::string clientId, scope, url; // GPGSCID, GPGSSCF, GPGSURL
  std::map<std::string, std::string> boardIDs, iosBoardIDs;
  nlohmann::json useLeaderBoards; // a flag or null
  nlohmann::json gameBest;        // board name to score, or null
};

// The cloud-storage service: the app's client id and the service's addresses (https, http
// only to loopback).
struct CloudConfig {
  std::string appKey;
  std::string authorizeUrl, tokenUrl, apiBase, contentBase;
};

struct ServiceConfig {
  // Remote logging: the input host (no scheme) and the customer token.
  std::string logHost;
  std::string logToken;
  // Analytics: the web-analytics property id and the game-analytics keys per platform.
  std::string gaPropertyId;
  std::string gameKeyIOS, gameSecretIOS, gameKeyAndroid, gameSecretAndroid;

  ServerConfig server;
  DeveloperConfig developer;
  HelpConfig help;
  GameServicesConfig games;
  CloudConfig cloud;

  bool remoteLogConfigured() const { return !logHost.empty() && !logToken.empty(); }
};

// The token form the logging service issues: 8-4-4-4-12 hex digits.
bool isCustomerToken(const std::string& token);

// Reads the file; a missing or damaged file, or a value of the wrong form, leaves the fields
// empty. `problems` receives one line per rejected entry, never the values themselves.
ServiceConfig loadServiceConfig(const std::filesystem::path& documentsFolder,
                                std::string* problems = nullptr);
// The "cloud" section of the parsed file (defined with the cloud client).
void readCloudConfig(const nlohmann::json& obj, CloudConfig& cfg, std::string* problems);
ServiceConfig parseServiceConfig(const std::string& text, std::string* problems = nullptr);

} // namespace common
