// The three folders (documents, resource, temporary) and whole-file I/O.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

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

  // Creates the documents and temporary folders; false (with a message) when one cannot be.
  bool ensure(std::string* error = nullptr) const;

private:
  std::filesystem::path documents_, resource_, temporary_;
};

std::optional<std::string> readFile(const std::filesystem::path& path);
// Writes a temporary file in the same folder, flushes it and renames it over the target:
// a failed or interrupted write leaves the old file as it was. `mode` is the new file's
// permission bits (credentials take 0600), set before any byte is written.
bool writeFileAtomic(const std::filesystem::path& path, const std::string& data,
                     std::string* error = nullptr, unsigned mode = 0644);
bool appendFile(const std::filesystem::path& path, const std::string& data);

} // namespace engine
