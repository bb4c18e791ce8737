// Font names as the screens give them, resolved to the font files installed on the machine.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// "OpenSans-Regular", "Roboto Bold", "system", "systemBold", a file in the resource folder
// ("fonts/X.ttf") or an absolute path. nullopt when nothing known matches; the caller
// then falls back to systemFont().
std::optional<std::filesystem::path> resolveFont(const std::string& name,
                                                 const std::filesystem::path& resourceDir);
std::filesystem::path systemFont(bool bold = false);

} // namespace engine
