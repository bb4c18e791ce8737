// Opening an address in the system browser: http and https only, never through a shell.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// What actually hands an address to the system. The SDL backend uses SDL_OpenURL; the
// recording one (headless runs, tests) opens nothing and keeps the addresses.
class UrlOpener {
public:
  virtual ~UrlOpener() = default;
  virtual bool open(const std::string& url) = 0;
};

class RecordingUrlOpener final : public UrlOpener {
public:
  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

std::unique_ptr<UrlOpener> makeSdlUrlOpener();

class Browser {
public:
  explicit Browser(std::unique_ptr<UrlOpener> opener) : opener_(std::move(opener)) {}

  // False, with a console line, for an address that is not http or https with a host
  // ("file:", "javascript:", a bare word...) or when the system could not open it.
  bool openURL(const std::string& url);

  UrlOpener& opener() { return *opener_; }

private:
  std::unique_ptr<UrlOpener> opener_;
};

} // namespace engine
