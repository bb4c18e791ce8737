// Whole-file writes: atomic replace, failure leaves the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/runtime/files.h"

namespace fs = std::filesystem;

namespace {
fs::path freshDir(const std::string& name) {
  fs::path d =
      fs::temp_directory_path() / ("velbora-test-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
} // namespace

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporary) {
  fs::path d = freshDir("atomic");
  fs::path f = d / "Defaults.json";
  ASSERT_TRUE(engine::writeFileAtomic(f, "old"));
  ASSERT_TRUE(engine::writeFileAtomic(f, "new"));
  EXPECT_EQ(engine::readFile(f).value(), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 1);
  ASSERT_TRUE(engine::appendFile(f, "+more"));
  EXPECT_EQ(engine::readFile(f).value(), "new+more");
  EXPECT_FALSE(engine::readFile(d / "absent").has_value());
  fs::remove_all(d);
}

TEST(Files, FailedWriteKeepsTheOldFile) {
  fs::path d = freshDir("failing");
  fs::path f = d / "Defaults.json";
  ASSERT_TRUE(engine::writeFileAtomic(f, "old"));
  // The temporary name is taken by a folder, so the write cannot even start (this fails
  // for root too, who writes through permission bits).
  fs::path blocker = f;
  blocker += ".tmp" + std::to_string(getpid());
  fs::create_directory(blocker);
  std::string err;
  EXPECT_FALSE(engine::writeFileAtomic(f, "new", &err));
  EXPECT_NE(err.find("Defaults.json"), std::string::npos);
  EXPECT_EQ(engine::readFile(f).value(), "old");
  fs::remove(blocker);

  if (geteuid() != 0) {
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(engine::writeFileAtomic(f, "new"));
    EXPECT_EQ(engine::readFile(f).value(), "old");
    fs::permissions(d, fs::perms::owner_all);
  }
  fs::remove_all(d);
}

TEST(Files, DefaultFoldersFollowXdgAndOverrides) {
  setenv("XDG_DATA_HOME", "/xdg", 1);
  auto f = engine::Folders::defaults("/opt/velbora/bin");
  EXPECT_EQ(f.documents(), fs::path("/xdg/velbora"));
  EXPECT_EQ(f.resource(), fs::path("/opt/velbora/bin/resources"));
  auto o = engine::Folders::defaults("/bin", "/docs", "/res");
  EXPECT_EQ(o.documents(), fs::path("/docs"));
  EXPECT_EQ(o.path("topics/Velbora.csv", engine::Dir::resource),
            fs::path("/res/topics/Velbora.csv"));
  unsetenv("XDG_DATA_HOME");
}
