// Folder locations and file writes.
#include "engine/runtime/files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/runtime/log.h"

namespace engine {

namespace fs = std::filesystem;

Folders::Folders(fs::path documents, fs::path resource, fs::path temporary)
    : documents_(std::move(documents)), resource_(std::move(resource)),
      temporary_(std::move(temporary)) {}

Folders Folders::defaults(const fs::path& executableDir, const fs::path& documentsOverride,
                          const fs::path& resourceOverride) {
  fs::path docs = documentsOverride;
  if (docs.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg)
      docs = fs::path(xdg) / "velbora";
    else if (home && *home)
      docs = fs::path(home) / ".local" / "share" / "velbora";
    else
      docs = fs::temp_directory_path() / "velbora-documents";
  }
  fs::path res = resourceOverride.empty() ? executableDir / "resources" : resourceOverride;
  std::error_code ec;
  fs::path tmpRoot = fs::temp_directory_path(ec);
  if (ec) tmpRoot = "/tmp";
  return Folders(docs, res, tmpRoot / ("velbora-" + std::to_string(getuid())));
}

const fs::path& Folders::base(Dir d) const {
  switch (d) {
  case Dir::documents:
    return documents_;
  case Dir::resource:
    return resource_;
  case Dir::temporary:
    return temporary_;
  }
  return documents_;
}

namespace {

// A folder that this user owns and nobody else may enter, so no one else can plant or swap
// files in it. One of ours that others could only look into (made by an earlier version) is
// closed to them and kept.
bool privateFolder(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  if ((st.st_mode & 077) == 0) return true;
  return (st.st_mode & 022) == 0 && ::chmod(p.c_str(), 0700) == 0;
}

} // namespace

Result<void> Folders::ensure() {
  std::error_code ec;
  fs::create_directories(documents_, ec);
  if (ec && !fs::is_directory(documents_))
    return fail("cannot create " + documents_.string() + ": " + ec.message());
  // The temporary folder sits in a folder that every user shares: it is made private, and one
  // that someone else could have prepared is not used.
  fs::create_directories(temporary_.parent_path(), ec);
  if (::mkdir(temporary_.c_str(), 0700) == 0 || privateFolder(temporary_)) return {};
  std::string fresh = (temporary_.parent_path() / (temporary_.filename().string() + "-XXXXXX"));
  if (::mkdtemp(fresh.data()) == nullptr)
    return fail("cannot make a private temporary folder beside " + temporary_.string() + ": " +
                std::strerror(errno));
  log::logger("runtime").warn("velbora: " + temporary_.string() +
                              " is not a private folder of this user; using " + fresh);
  temporary_ = fresh;
  return {};
}

Result<std::string> readFile(const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return fail("cannot open " + path.string() + ": " + std::strerror(errno));
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    out.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  const int saved = errno;
  std::fclose(f);
  if (failed) return fail("cannot read " + path.string() + ": " + std::strerror(saved));
  return out;
}

namespace {

fs::path temporaryFor(const fs::path& path) {
  fs::path tmp = path;
  tmp += ".tmp" + std::to_string(getpid());
  return tmp;
}

// Makes the temporary file afresh: whatever already sits at its name (a file left by a
// killed run whose process number came back, or a planted link) is removed, never opened.
int createTemporary(const fs::path& tmp, unsigned mode) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), flags, static_cast<mode_t>(mode));
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0)
    fd = ::open(tmp.c_str(), flags, static_cast<mode_t>(mode));
  return fd;
}

// Makes the rename itself durable. A file system that cannot sync a folder says EINVAL.
bool syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

} // namespace

Result<void> writeFileAtomic(const fs::path& path, const std::string& data, unsigned mode) {
  auto failed = [&](const std::string& what) -> Result<void> {
    return fail(what + " " + path.string() + ": " + std::strerror(errno));
  };
  const fs::path tmp = temporaryFor(path);
  int fd = createTemporary(tmp, mode);
  if (fd < 0) return failed("cannot create a temporary file for");
  // The umask may have taken bits away; a private file is exactly what was asked for.
  if (mode != 0644 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return failed("cannot set the mode of");
  }
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return failed("cannot write");
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  // The handle is closed whether or not the sync worked.
  const bool synced = ::fsync(fd) == 0;
  int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    if (synced) saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return failed("cannot flush");
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return failed("cannot replace");
  }
  if (!syncFolder(path.parent_path())) return failed("cannot sync the folder of");
  return {};
}

int removeStaleTemporaries(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".tmp";
  int removed = 0;
  std::error_code ec;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // A save of another running copy of the game is left to finish.
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid != getpid() && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    std::error_code rm;
    if (entry.is_regular_file(rm) && !entry.is_symlink(rm) && fs::remove(entry.path(), rm))
      ++removed;
  }
  return removed;
}

Result<void> appendFile(const fs::path& path, const std::string& data) {
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return fail("cannot open " + path.string() + ": " + std::strerror(errno));
  const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  const int saved = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed)
    return fail("cannot write " + path.string() + ": " + std::strerror(written ? errno : saved));
  return {};
}

} // namespace engine
