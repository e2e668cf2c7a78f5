/*
 * Covers fetching templates and data assets by path, from the Resources folder and from documents
 * held in strings. Paths are written without the .json ending, and a missing document gives an
 * empty result instead of an exception. Paths that lead out of the permitted folder must give the
 * same empty result even when a real file lies at their end.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"
#include "tests/engine/assets/AssetFixture.h"

using namespace engine;
using namespace assets_test;

TEST_F(AssetTest, ResourcesLoadByPathWithSpaces) {
    Write("Resources/Prefabs/battle screens/Screens/StartScreen.json",
          R"({"root": {"name": "StartScreen", "components": [{"type": "Probe", "fields": {"m_label": "start"}}]}})");
    Write("Resources/Settings/Sound List.json", R"({"type": "UpgradeData", "fields": {"m_price": 3}})");
    Prefab screen = Resources::Load("Prefabs/battle screens/Screens/StartScreen");
    ASSERT_TRUE(screen);
    GameObject* go = Instantiate(screen);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Probe>()->m_label, "start");
    EXPECT_EQ(Resources::Load("Prefabs/battle screens/Screens/StartScreen"), screen); // cached
    EXPECT_FALSE(Resources::Load("Prefabs/battle screens/Screens/Missing"));

    UpgradeData* list = Resources::LoadAsset<UpgradeData>("Settings/Sound List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_price, 3);
    EXPECT_EQ(Resources::LoadAsset<UpgradeData>("Settings/Nothing"), nullptr);
}

TEST_F(AssetTest, PathsOutsideTheAssetRootAreRefused) {
    const std::string secret = R"({"root": {"name": "Secret"}})";
    Write("Resources/Inside.json", secret);
    // Real files lie where several of the bad paths lead, since an empty result for a file that is
    // not there would prove nothing.
    Write("Secret.json", secret);
    // Outside the root entirely: a sibling folder and a link into it.
    std::filesystem::path outside = m_root.parent_path() / (m_root.filename().string() + "_outside");
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "Leak.json") << secret;
    // "link/Leak" has no ".." in it, so its text looks harmless; only following the link shows
    // that it leaves the root.
    std::filesystem::create_directory_symlink(outside, m_root / "Resources" / "link");

    int errors = 0;
    // The sink holds a reference to the local counter and so must be removed before the test
    // returns. Each message at Error level adds one.
    int sink = Debug::AddSink([&](LogLevel level, const std::string&) { errors += level == LogLevel::Error; });
    const std::vector<std::string> paths = {
        "../Secret", "Prefabs/../../Secret", "/etc/passwd", (m_root / "Secret").string(), "link/Leak", "..\\Secret",
        ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::Load(path));
        EXPECT_EQ(Resources::LoadDataAsset(path), nullptr);
    }
    Debug::RemoveSink(sink);
    // Asks for at least one logged error over all the paths together, not one for each.
    EXPECT_GT(errors, 0);
    EXPECT_TRUE(Resources::Load("Inside"));
    // A dot in the path is no reason to refuse it as long as the result stays inside.
    EXPECT_TRUE(Resources::Load("./Inside"));
    // Resolve takes paths from the asset root, hence the leading "Resources/".
    EXPECT_FALSE(AssetDatabase::Resolve("Resources/link/Leak"));
    std::filesystem::remove_all(outside);
}

TEST_F(AssetTest, DocumentsServedFromStrings) {
    // The key is the path a file would have below the root, without its ending, so
    // LoadScene("Inline") finds "scenes/Inline" just as it would on disk.
    AssetDatabase::SetInMemory(
        "templates/Cone", R"({"root": {"name": "Cone", "components": [{"type": "Probe", "fields": {"m_power": 1}}]}})");
    AssetDatabase::SetInMemory(
        "scenes/Inline",
        R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe", "fields": {"m_spawn": {"asset": "templates/Cone"}}}]}]})");
    ASSERT_NE(SceneManager::LoadScene("Inline"), nullptr);
    Prefab cone = Runtime::Get().Find("Spawner")->GetComponent<Probe>()->m_spawn;
    EXPECT_EQ(Instantiate<Probe>(cone)->m_power, 1);
    // A replaced document is read again.
    AssetDatabase::SetInMemory(
        "templates/Cone", R"({"root": {"name": "Cone", "components": [{"type": "Probe", "fields": {"m_power": 2}}]}})");
    // Fetches the template again by path; what the older cone handle would now build is not
    // tested.
    EXPECT_EQ(Instantiate<Probe>(AssetDatabase::LoadTemplate("templates/Cone"))->m_power, 2);
    EXPECT_EQ(Instantiate(Prefab()), nullptr);
    // The cast picks the GameObject overload, since a bare nullptr does not say which one is
    // meant.
    EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
}
