// Anchor of the engine library; its parts live in the subfolders.
namespace engine {
const char* engineName() { return "velbora-engine"; }
} // namespace engine
