#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

/// Checks the content a game will load: the first scene, every level scene of its scenario list
/// with the templates they name, and the screens the level flow opens. A fault throws
/// engine::ContentError naming the file and the JSON path, so a broken level is found at
/// start-up instead of leaving a player on a level that never starts.
///
/// The first scene is checked as it loads (SceneManager::LoadCheckedScene, looked at with
/// Inspect); the rest is left to a Pending check, taken one scene or screen at a time between
/// the first frames so that the game shows its first frame without waiting for all of it.
class ContentCheck {
public:
    struct Result {
        bool hasGameManager = false;          // the first scene runs the level flow
        std::vector<std::string> levels;      // the level scenes of its scenario list
        std::vector<std::string> trainLevels; // the train levels between them
    };
    /// What a built (not yet awoken) first scene names.
    static Result Inspect(engine::Scene& firstScene);

    /// The checks that remain once the first scene is in: each level, each train level, then
    /// the screens when the scene runs the level flow.
    class Pending {
    public:
        explicit Pending(const Result& first);
        bool Done() const { return m_next >= m_steps.size(); }
        /// Checks the next scene or screen. Throws ContentError at a fault (the step is then
        /// not counted done: asking again finds the fault again).
        void Step();
        /// The rest, at once.
        void Finish();

    private:
        std::vector<std::function<void()>> m_steps;
        size_t m_next = 0;
    };

    /// The screen templates the level flow opens, and the while-away pop-up.
    static void CheckScreens();
};
