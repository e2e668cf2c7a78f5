/*
 * Points the asset database at a temporary folder for the object's lifetime and fills it with
 * files on request.
 */
#include "tests/support/ContentRoot.h"

#include <fstream>

#include "engine/assets/AssetDatabase.h"

namespace haul::test {

ContentRoot::ContentRoot() : m_path(m_dir.path()) { engine::AssetDatabase::SetRoot(m_path.string()); }

ContentRoot::~ContentRoot() { engine::AssetDatabase::Clear(); }

void ContentRoot::Write(const std::string& relPath, std::string_view bytes) const {
    const std::filesystem::path p = m_path / relPath;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace haul::test
