// A test tool of headless runs: fetches an address as a browser would, following redirects,
// to loopback addresses only. Blocking; runs on a worker thread while the caller pumps.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Runtime;

struct BrowseResult {
  bool ok = false;
  int status = 0;
  std::string body;
  std::string error;
  std::vector<std::string> visited; // every address fetched, in order
};

// Follows at most maxRedirects redirects; an address that is not http(s) on loopback is not
// fetched (ok false, with the reason).
BrowseResult browseLoopback(const std::string& url, int maxRedirects = 5);

// The same on a worker thread, ticking the runtime meanwhile, so that a listener of this
// process (the sign-in's redirect) can answer. Gives up after timeoutMs of real time.
BrowseResult browseLoopbackPumping(Runtime& rt, const std::string& url, int timeoutMs = 15000);

} // namespace engine
