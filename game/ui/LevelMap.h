#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

/// The start screen's map of progress: the group of truck levels the current one is in, as a
/// path of nodes, each with its level's best stars under it and the current one marked.
class LevelMap : public engine::Component {
public:
    struct Node {
        int level = 0; // index, counted from 0
        int stars = 0;
        bool current = false;
    };

    static void Reflect(engine::TypeBuilder<LevelMap>& t);

    void Start() override;

    /// The `perGroup` levels of the group `levelNum` is in, with their saved bests.
    static std::vector<Node> GroupOf(int levelNum, int perGroup);
    /// "LEVELS 6-10" for the group starting at index 5.
    static std::string Caption(const std::vector<Node>& group);
    /// Reads the saved progress and shows it.
    void Show();
    const std::vector<Node>& Shown() const { return m_shown; }
    const engine::Color& StarLitColor() const { return m_starLit; }

private:
    engine::Ref<engine::Text> m_caption;
    /// A node each: a child "Dot" (an image) holding "Number" (a text), and "Stars" holding
    /// "Star1".."Star3" (images: a star when earned, its outline when not).
    std::vector<engine::Ref<engine::GameObject>> m_nodes;
    engine::Color m_starLit = engine::Color::yellow();
    engine::Color m_starDark = engine::Color::gray();
    engine::Color m_dotCurrent = engine::Color::white();
    engine::Color m_dotPlayed = engine::Color::gray();
    engine::Color m_dotAhead = engine::Color::black();
    float m_currentScale = 1.3f; // the current level's dot is drawn this much larger
    std::vector<Node> m_shown;
};
