/*
 * Builds the what() text of a content error and keeps its three parts.
 */
#include "engine/assets/ContentError.h"

namespace engine {
namespace {
std::string Compose(const std::string& file, const std::string& path, const std::string& message) {
    std::string s = file.empty() ? std::string("<content>") : file;
    if (!path.empty()) s += ": " + path;
    return s + ": " + message;
}
} // namespace

// The base is initialised before the members, so Compose reads the strings before they are moved
// from.
ContentError::ContentError(std::string file, std::string jsonPath, std::string message)
    : std::runtime_error(Compose(file, jsonPath, message)),
      m_file(std::move(file)),
      m_jsonPath(std::move(jsonPath)),
      m_message(std::move(message)) {}

} // namespace engine
