// The runtime side of the test kit: temporary folders and a headless runtime over them.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "engine/runtime/runtime.h"

namespace testkit {

// A folder under the system's temp dir, removed with its contents at the end.
class TempDir {
public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("velbora-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// A new folder the caller removes; random, so runs of other checkouts never meet it.
inline std::filesystem::path freshTempDir(const std::string& tag) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() /
             ("velbora-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

// A headless runtime on the virtual clock; by default its folders do not exist, for tests
// that never touch a file.
inline std::unique_ptr<engine::Runtime> headlessRuntime(
    engine::Folders folders = engine::Folders("/nonexistent", "/nonexistent", "/nonexistent"),
    engine::SystemInfo info = {}) {
  return engine::Runtime::headless(std::move(folders), std::move(info));
}

// A headless runtime whose documents, resources and temporary folders lie inside `dir`.
inline std::unique_ptr<engine::Runtime> headlessRuntimeIn(const std::filesystem::path& dir,
                                                          engine::SystemInfo info = {}) {
  return headlessRuntime(engine::Folders(dir / "docs", dir / "res", dir / "tmp"), std::move(info));
}

} // namespace testkit
