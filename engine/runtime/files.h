// The three folders (documents, resource, temporary) and whole-file I/O.
#pragma once

#include <filesystem>
#include <string>

#include "engine/runtime/result.h"

namespace engine {

enum class Dir { documents, resource, temporary };

class Folders {
public:
  Folders() = default;
  Folders(std::filesystem::path documents, std::filesystem::path resource,
          std::filesystem::path temporary);

  // Linux defaults: $XDG_DATA_HOME/velbora (else ~/.local/share/velbora), resources beside
  // the executable, a velbora folder under the system's temp dir. Empty overrides keep them.
  static Folders defaults(const std::filesystem::path& executableDir,
                          const std::filesystem::path& documentsOverride = {},
                          const std::filesystem::path& resourceOverride = {});

  const std::filesystem::path& documents() const { return documents_; }
  const std::filesystem::path& resource() const { return resource_; }
  const std::filesystem::path& temporary() const { return temporary_; }
  const std::filesystem::path& base(Dir d) const;
  std::filesystem::path path(const std::string& name, Dir d) const { return base(d) / name; }

  // Creates the documents and temporary folders; fails (with the reason) when one cannot be.
  // The temporary folder is private to this user (mode 0700): when its name is taken by
  // anything else, a fresh private folder beside it takes its place, with one line on stderr.
  Result<void> ensure();

private:
  std::filesystem::path documents_, resource_, temporary_;
};

// The whole file; the reason names the file and what the system said.
Result<std::string> readFile(const std::filesystem::path& path);
// Writes a temporary file in the same folder (made afresh, never through a link at its name),
// flushes it, renames it over the target and syncs the folder: a failed or interrupted write
// leaves the old file as it was. `mode` is the new file's permission bits (credentials take
// 0600), set before any byte is written.
Result<void> writeFileAtomic(const std::filesystem::path& path, const std::string& data,
                             unsigned mode = 0644);
// Removes the temporary files that writes of `path` by runs that no longer live left behind
// (killed mid-save); returns how many.
int removeStaleTemporaries(const std::filesystem::path& path);
Result<void> appendFile(const std::filesystem::path& path, const std::string& data);

} // namespace engine
