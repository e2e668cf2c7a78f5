#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/Process.h"

namespace haul::test {

/// A fresh, empty content root for a test that writes its own content: a temporary folder
/// that the asset database reads from while this lives. On destruction the database forgets
/// the root (and what it loaded) and the folder is removed.
class ContentRoot {
public:
    ContentRoot();
    ~ContentRoot();
    ContentRoot(const ContentRoot&) = delete;
    ContentRoot& operator=(const ContentRoot&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    /// Writes <root>/<relPath> byte for byte, making its folders as needed.
    void Write(const std::string& relPath, std::string_view bytes) const;

private:
    TempDir m_dir;
    std::filesystem::path m_path;
};

} // namespace haul::test
