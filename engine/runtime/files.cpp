// Folder locations and file writes.
#include "engine/runtime/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool Folders::ensure(std::string* error) const {
  for (const auto* p : {&documents_, &temporary_}) {
    std::error_code ec;
    fs::create_directories(*p, ec);
    if (ec && !fs::is_directory(*p)) {
      if (error) *error = "cannot create " + p->string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

std::optional<std::string> readFile(const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    out.append(buf, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

bool writeFileAtomic(const fs::path& path, const std::string& data, std::string* error,
                     unsigned mode) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + " " + path.string() + ": " + std::strerror(errno);
    return false;
  };
  fs::path tmp = path;
  tmp += ".tmp" + std::to_string(getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return fail("cannot create a temporary file for");
  // A temporary file left by an earlier run keeps its old bits through O_CREAT; a private
  // file is made private whatever it was.
  if (mode != 0644 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot set the mode of");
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
      return fail("cannot write");
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot flush");
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  return true;
}

bool appendFile(const fs::path& path, const std::string& data) {
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

} // namespace engine
