// Fuzz target: any bytes as an address must parse or be refused without a fault, and the
// configuration, the cloud client and the transport must agree on every one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/core/diagnostics/cloud_auth.h"
#include "common/core/diagnostics/service_config.h"
#include "engine/net/url_policy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  const auto check = engine::checkRequestUrl(url, false);
  (void)engine::isLoopbackHost(url);
  (void)engine::encodePathSegment(url);
  const auto parsed = engine::parseAddress(url);
  // A refused address has a reason; an accepted one was parsed, and loopback by the one rule.
  if (check.ok() !=
      (parsed && (parsed->scheme == "https" ||
                  (parsed->scheme == "http" && engine::isLoopbackHost(parsed->host)))))
    std::abort();
  if (!check && check.error().empty()) std::abort();
  if (common::isServiceAddress(url) && !check) std::abort();
  if (const auto cloud = common::parseUrl(url); cloud && !parsed) std::abort();
  // The configuration takes no address the transport would refuse.
  const nlohmann::json cfg = {{"server", {{"contentBase", url}}}};
  const common::ServiceConfig c = common::parseServiceConfig(
      cfg.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!c.server.contentBase.empty() &&
      c.server.contentBase != common::ServiceConfig{}.server.contentBase &&
      !engine::checkRequestUrl(c.server.contentBase, false))
    std::abort();
  return 0;
}
