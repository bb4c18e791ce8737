// A write whose flush fails: reported, the old file kept, and no file handle left open.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/runtime/files.h"

namespace fs = std::filesystem;

namespace {
bool g_failSync = false;

long openHandles() {
  long n = 0;
  for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it)
    ++n;
  return n;
}
} // namespace

// Stands in for the C library's call in this test program only: a disk that cannot flush.
extern "C" int fsync(int fd) {
  if (g_failSync) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

TEST(SyncFault, AFailedFlushIsReportedKeepsTheOldFileAndClosesTheHandle) {
  const fs::path d = fs::temp_directory_path() / ("velbora-test-sync-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  const fs::path f = d / "Defaults.json";
  ASSERT_TRUE(engine::writeFileAtomic(f, "old"));
  const long before = openHandles();
  g_failSync = true;
  std::string err;
  for (int i = 0; i < 3; ++i) {
    const auto written = engine::writeFileAtomic(f, "new");
    EXPECT_FALSE(written);
    err = written.error();
  }
  g_failSync = false;
  EXPECT_NE(err.find("cannot flush " + f.string() + ": Input/output error"), std::string::npos)
      << err;
  EXPECT_EQ(openHandles(), before);
  EXPECT_EQ(engine::readFile(f).value(), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 1);
  fs::remove_all(d);
}
