/*
 * Fills a fixed row of scene nodes with the group of levels that holds the saved level number.
 * Start calls Show, which reads that number, has GroupOf build the records and paints each one
 * onto the entry of m_nodes at the same position. The records stay in m_shown until the next Show.
 */
#include "game/ui/LevelMap.h"

#include <algorithm>
#include <cstdint>
#include <climits>

#include "engine/assets/FieldCodec.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/flow/LevelStars.h"
#include "savedata/SavedKeys.h"

void LevelMap::Reflect(engine::TypeBuilder<LevelMap>& t) {
    t.Field("m_caption", &LevelMap::m_caption)
        .Field("m_nodes", &LevelMap::m_nodes)
        .Field("m_starLit", &LevelMap::m_starLit)
        .Field("m_starDark", &LevelMap::m_starDark)
        .Field("m_dotCurrent", &LevelMap::m_dotCurrent)
        .Field("m_dotPlayed", &LevelMap::m_dotPlayed)
        .Field("m_dotAhead", &LevelMap::m_dotAhead)
        .Field("m_currentScale", &LevelMap::m_currentScale);
}

void LevelMap::Start() { Show(); }

// Rounds levelNum down to a multiple of perGroup: level 7 in fives gives first = 7 - 2 = 5, so
// indexes 5 to 9. The clamps keep the modulo off zero and the indexes from going negative.
std::vector<LevelMap::Node> LevelMap::GroupOf(int levelNum, int perGroup) {
    perGroup = std::max(1, perGroup);
    levelNum = std::max(0, levelNum);
    const int first = levelNum - levelNum % perGroup;
    std::vector<Node> group;
    // The bound is tested by subtraction because first + i could overflow; a group that reaches
    // INT_MAX comes out shorter than perGroup.
    for (int i = 0; i < perGroup && first <= INT_MAX - i; ++i)
        group.push_back({first + i, LevelStars::Best(LevelStars::BestKey(false, first + i)), first + i == levelNum});
    return group;
}

std::string LevelMap::Caption(const std::vector<Node>& group) {
    if (group.empty()) return "";
    // Widened before adding 1, since INT_MAX has no successor as an int.
    const auto one = [](int index) { return std::to_string(static_cast<int64_t>(index) + 1); };
    return "LEVELS " + one(group.front().level) + "-" + one(group.back().level);
}

namespace {
// Searches direct children only and returns the first match. go must not be null, so Show checks
// it before each call.
engine::GameObject* Child(engine::GameObject* go, const std::string& name) {
    for (engine::Transform* child : go->transform()->children())
        if (child->gameObject()->name() == name) return child->gameObject();
    return nullptr;
}
void Tint(engine::GameObject* go, const engine::Color& c) {
    if (auto* image = go ? go->GetComponent<engine::Image>() : nullptr) image->SetColor(c);
}
} // namespace

void LevelMap::Show() {
    const int levelNum = VTCore::SaveData::SaveStore::Get(VTCore::SaveData::SavedKeys::LEVEL_NUM_KEY);
    m_shown = GroupOf(levelNum, static_cast<int>(m_nodes.size()));
    if (engine::Text* caption = m_caption.Get()) caption->SetText(Caption(m_shown));
    // Both bounds matter: GroupOf returns one record even for zero nodes, and fewer than asked
    // near INT_MAX.
    for (size_t i = 0; i < m_nodes.size() && i < m_shown.size(); ++i) {
        engine::GameObject* node = m_nodes[i].Get();
        if (!node) continue;
        const Node& n = m_shown[i];
        engine::GameObject* dot = Child(node, "Dot");
        // With 7 saved, levels 5 and 6 take m_dotPlayed, 7 takes m_dotCurrent, 8 and 9 take
        // m_dotAhead.
        Tint(dot, n.current ? m_dotCurrent : n.level < levelNum ? m_dotPlayed : m_dotAhead);
        // Setting 1.0 explicitly shrinks a dot that an earlier Show had enlarged.
        if (dot) dot->transform()->SetLocalScale(glm::vec3(n.current ? m_currentScale : 1.0f));
        if (engine::GameObject* number = dot ? Child(dot, "Number") : nullptr)
            if (auto* text = number->GetComponent<engine::Text>())
                text->SetText(std::to_string(static_cast<int64_t>(n.level) + 1)); // the last level number too
        engine::GameObject* stars = Child(node, "Stars");
        for (int s = 0; stars && s < LevelStars::MAX_STARS; ++s) {
            engine::GameObject* star = Child(stars, "Star" + std::to_string(s + 1));
            // Names count from 1 but s from 0: a best of 2 lights Star1 and Star2.
            Tint(star, s < n.stars ? m_starLit : m_starDark);
            // An unearned star is drawn as its outline, so 1 of 3 reads at a glance.
            if (auto* image = star ? star->GetComponent<engine::Image>() : nullptr)
                image->SetShape(s < n.stars ? engine::Image::Shape::STAR : engine::Image::Shape::STAR_RING);
        }
    }
}
