// Content updates of QV: the topic list and topic files from the maker's server, developer
// messages, the import of a user's topic file, and loading topic files from the documents.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/object.h"

namespace common {
// Topic display names, the last list's lines, and the topic data filled by topic files.
extern std::vector<std::string> QVtopicList;
extern std::vector<std::string> QVnewTopics;
extern nlohmann::json EventVars, displayTopics, ImageServers;
} // namespace common

namespace comm {

inline constexpr int MAXTOPRETRIES = 2;

// Forgets the failure count of the list check and the topic data (tests, a fresh start).
void resetContent();

// `usepartner`: null or false for the shared content folder, true for the persisted partner's
// folder, a text for that folder. `altinfo` (sign-in details) goes between the scheme and the
// host and never into a line.
void saveNewTopicList();
bool fetchUpdates(bool fetch = false, const nlohmann::json& usepartner = nullptr,
                  const std::string& altinfo = "");
void fetchContent(const std::string& topics, const nlohmann::json& usepartner = nullptr,
                  const engine::ObjectRef& mgroup = nullptr, const std::string& altinfo = "");
bool fetchDevMessages();
void fetchNewTopics();
// Loads "<name with _ for blanks>_data.json" from the documents folder; true when loaded.
std::optional<bool> loadTopicFile(const std::string& tname);

// The scenes' update check: the topic list, without fetching, when `update` is more than
// 10080 seconds old (or absent).
void checkForUpdates();

// A topic or file name from outside: ASCII letters and digits, blank, "_", "." and "-", no "..".
bool isSafeName(const std::string& name);
// The topic file of a topic: blanks as "_", then "_data.json".
std::string topicFileName(const std::string& topic);

} // namespace comm
