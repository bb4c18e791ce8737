// The real network: libcurl's multi interface, moved on by poll() once a frame.
#pragma once

#include <memory>
#include <string>

#include "engine/net/http.h"

namespace engine {

// Certificate and host checks stay on; only http and https are spoken, redirects are
// followed to https only (or http as well for a request that opted into plain http); a
// loopback request never goes through a proxy.
// `extraCaFile`, when given, is one more certificate authority to trust (a test server's).
std::unique_ptr<HttpTransport> makeCurlTransport(const std::string& extraCaFile = "");

} // namespace engine
