// Whole-file writes: atomic replace, failure leaves the old file; the private temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/files.h"

namespace fs = std::filesystem;

namespace {
// Checks whole-file writes, reads, appends, folder choice and the clearing of leftover temporaries
// against the real file system. Tests that touch the disk work in a folder of their own from
// freshDir, which puts the process id in the name so that runs side by side do not meet, and
// empties whatever an earlier run with the same id left. They remove it as their last step, so a
// failed ASSERT, which returns at once, leaves it behind. Several tests plant something at the
// writer's temporary name and so depend on its form: the target's name, ".tmp", then the process
// id.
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
  // One entry means that Defaults.json is alone: neither write left its temporary beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 1);
  ASSERT_TRUE(engine::appendFile(f, "+more"));
  EXPECT_EQ(engine::readFile(f).value(), "new+more");
  const auto absent = engine::readFile(d / "absent");
  EXPECT_FALSE(absent);
  EXPECT_EQ(absent.error(),
            "cannot open " + (d / "absent").string() + ": No such file or directory");
  // A folder opens but cannot be read as a file.
  const auto folder = engine::readFile(d);
  EXPECT_FALSE(folder);
  EXPECT_EQ(folder.error(), "cannot read " + d.string() + ": Is a directory");
  const auto appended = engine::appendFile(d / "no-such-folder" / "log.txt", "x");
  EXPECT_FALSE(appended);
  EXPECT_NE(appended.error().find("no-such-folder/log.txt: No such file or directory"),
            std::string::npos)
      << appended.error();
  fs::remove_all(d);
}

TEST(Files, FailedWriteKeepsTheOldFile) {
  fs::path d = freshDir("failing");
  fs::path f = d / "Defaults.json";
  ASSERT_TRUE(engine::writeFileAtomic(f, "old"));
  // The temporary name is taken by a folder, so the write cannot even start (this fails
  // for root too, who writes through permission bits).
  fs::path blocker = f;
  // += adds to the file name without a separator, giving Defaults.json.tmp<pid> in the same
  // folder. It must match the name writeFileAtomic forms, or nothing blocks the write.
  blocker += ".tmp" + std::to_string(getpid());
  fs::create_directory(blocker);
  const auto written = engine::writeFileAtomic(f, "new");
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error(),
            "cannot create a temporary file for " + f.string() + ": Is a directory");
  EXPECT_EQ(engine::readFile(f).value(), "old");
  fs::remove(blocker);

  if (geteuid() != 0) {
    // Without the write bit no entry can be created or renamed in the folder, while the old file
    // can still be opened and read.
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(engine::writeFileAtomic(f, "new"));
    EXPECT_EQ(engine::readFile(f).value(), "old");
    // Write permission has to come back first, or remove_all could not delete the entries.
    fs::permissions(d, fs::perms::owner_all);
  }
  fs::remove_all(d);
}

TEST(Files, DefaultFoldersFollowXdgAndOverrides) {
  setenv("XDG_DATA_HOME", "/xdg", 1);
  auto f = engine::Folders::defaults("/opt/velbora/bin");
  EXPECT_EQ(f.documents(), fs::path("/xdg/velbora"));
  EXPECT_EQ(f.resource(), fs::path("/opt/velbora/bin/resources"));
  // XDG_DATA_HOME is still set here, so this shows that folders passed in win over the
  // environment: /docs, not /xdg/velbora.
  auto o = engine::Folders::defaults("/bin", "/docs", "/res");
  EXPECT_EQ(o.documents(), fs::path("/docs"));
  EXPECT_EQ(o.path("topics/Velbora.csv", engine::Dir::resource),
            fs::path("/res/topics/Velbora.csv"));
  unsetenv("XDG_DATA_HOME");
}

namespace {
mode_t modeOf(const fs::path& p) {
  // lstat reports on a link itself, where stat would report on its target.
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode;
}
} // namespace

TEST(Files, TemporaryFolderIsPrivateAndOneOthersCouldTouchIsNotUsed) {
  const fs::path d = freshDir("private");
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& tmp);
    // Whether ensure() keeps the folder it was given; if false it must settle on another one and
    // still succeed.
    bool sameFolder;
  };
  const Case cases[] = {
      {"absent", [](const fs::path&) {}, true},
      {"open to all, with a planted file",
       [](const fs::path& tmp) {
         fs::create_directory(tmp);
         fs::permissions(tmp, fs::perms::all);
         std::FILE* f = std::fopen((tmp / "planted.png").c_str(), "wb");
         std::fclose(f);
       },
       false},
      {"a link to a folder",
       [](const fs::path& tmp) {
         fs::create_directory(tmp.string() + "-target");
         fs::create_directory_symlink(tmp.string() + "-target", tmp);
       },
       false},
      {"a plain file",
       [](const fs::path& tmp) {
         std::FILE* f = std::fopen(tmp.c_str(), "wb");
         std::fclose(f);
       },
       false},
      {"ours, readable by others", [](const fs::path& tmp) { fs::create_directory(tmp); }, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path tmp = d / ("velbora-" + std::to_string(n++));
    c.prepare(tmp);
    engine::Folders folders(d / "docs", d / "res", tmp);
    // temporary() is read only after this call, because ensure() may replace the path passed in.
    const auto made = folders.ensure();
    ASSERT_TRUE(made) << c.what << ": " << made.error();
    EXPECT_EQ(folders.temporary() == tmp, c.sameFolder) << c.what;
    EXPECT_TRUE(fs::is_directory(folders.temporary())) << c.what;
    EXPECT_FALSE(fs::is_symlink(folders.temporary())) << c.what;
    // The mask drops the file type bits from st_mode. The case that is ours but readable by others
    // keeps its path, so its mode must have been narrowed to 0700.
    EXPECT_EQ(modeOf(folders.temporary()) & 0777, 0700u) << c.what;
    EXPECT_FALSE(fs::exists(folders.temporary() / "planted.png")) << c.what;
  }
  fs::remove_all(d);
}

TEST(Files, AtomicWriteNeverFollowsALinkAtItsTemporaryName) {
  const fs::path d = freshDir("link");
  const fs::path victim = d / "victim.txt", f = d / "cache.png";
  ASSERT_TRUE(engine::writeFileAtomic(victim, "the victim's own"));
  fs::path tmp = f;
  tmp += ".tmp" + std::to_string(getpid());
  fs::create_symlink(victim, tmp);
  ASSERT_TRUE(engine::writeFileAtomic(f, "picture bytes"));
  EXPECT_EQ(engine::readFile(victim).value(), "the victim's own");
  EXPECT_FALSE(fs::is_symlink(f));
  EXPECT_EQ(engine::readFile(f).value(), "picture bytes");
  // symlink_status looks at the name itself; plain exists follows links and would call a dangling
  // one absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
  fs::remove_all(d);
}

TEST(Files, StaleTemporariesOfDeadRunsAreRemovedOthersKept) {
  const fs::path d = freshDir("stale");
  const fs::path f = d / "Defaults.json";
  const pid_t child = fork();
  // _exit ends the child without running exit handlers or flushing output buffers copied from the
  // parent.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is reaped, an ended child still holds its process id and could pass for a live run.
  waitpid(child, nullptr, 0);
  auto make = [&](const std::string& suffix) {
    ASSERT_TRUE(engine::writeFileAtomic(d / ("Defaults.json" + suffix), "x"));
  };
  make(".tmp" + std::to_string(child));     // a killed run: removed
  make(".tmp" + std::to_string(getpid()));  // this run's own: removed
  make(".tmp" + std::to_string(getppid())); // a live run's save: kept
  make(".tmpx1");                           // not a name this store makes
  make(".bad");
  EXPECT_EQ(engine::removeStaleTemporaries(f), 2);
  EXPECT_FALSE(fs::exists(d / ("Defaults.json.tmp" + std::to_string(child))));
  EXPECT_FALSE(fs::exists(d / ("Defaults.json.tmp" + std::to_string(getpid()))));
  EXPECT_TRUE(fs::exists(d / ("Defaults.json.tmp" + std::to_string(getppid()))));
  EXPECT_TRUE(fs::exists(d / "Defaults.json.tmpx1"));
  EXPECT_TRUE(fs::exists(d / "Defaults.json.bad"));
  fs::remove_all(d);
}
