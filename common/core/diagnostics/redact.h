// The one redaction of what the server and developer modules write: configured secrets, the
// access and authorisation fields and the user part of an address become "***".
#pragma once

#include <string>
#include <vector>

#include "common/core/diagnostics/service_config.h"

namespace common {

class Redactor {
public:
  Redactor() = default;
  // Every access value, code, device id and credential of the configuration.
  explicit Redactor(const ServiceConfig& config);

  // Adds a text that must never be written; an empty one is ignored.
  void addSecret(const std::string& secret);
  // The line with every secret, the values of the fields isok, Authorization and token (form,
  // header and JSON forms) and the user part of every address replaced by "***".
  std::string operator()(const std::string& line) const;

private:
  std::vector<std::string> secrets_; // longest first, so a secret inside another goes too
};

} // namespace common
