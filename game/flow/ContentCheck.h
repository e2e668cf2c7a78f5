#pragma once
#include <string>
#include <vector>

/// Checks, before anything runs, the content a game will load: the first scene, every level
/// scene of its scenario list with the templates they name, and the screens the level flow
/// opens. A fault throws engine::ContentError naming the file and the JSON path, so a broken
/// level is found at start-up instead of leaving a player on a level that never starts.
class ContentCheck {
public:
    struct Result {
        bool hasGameManager = false;      // the first scene runs the level flow
        std::vector<std::string> levels;  // the level scenes of its scenario list
        std::vector<std::string> trainLevels;  // the train levels between them
    };
    /// Throws ContentError at the first fault.
    static Result CheckGame(const std::string& firstScene);
    /// The screen templates the level flow opens, and the while-away pop-up.
    static void CheckScreens();
};
