#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// Malformed content: names the file and the place in it. what() reads
/// "<file>: <jsonPath>: <message>" (the path part is left out when empty, e.g. for syntax
/// errors, whose message carries the line and column instead).
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string jsonPath, std::string message);

    const std::string& file() const { return m_file; }
    const std::string& jsonPath() const { return m_jsonPath; }
    const std::string& message() const { return m_message; }

private:
    std::string m_file;
    std::string m_jsonPath;
    std::string m_message;
};

} // namespace engine
