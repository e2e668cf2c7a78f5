#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

/// Coins flying from the earnings panel into the money counter when the player continues. It
/// lives on the root canvas, above the screens, not on the screen that starts it: that screen
/// is replaced at once. Each frame it aims at the money counter of whatever screen is on top,
/// so the coins land where the player's money is shown; it removes itself when the last coin
/// has arrived. It is only a picture: the payment happens when continue is pressed.
class CoinFlight : public engine::Component {
public:
    static constexpr float FLIGHT_SECONDS = 0.75f;
    /// Seconds between one coin's start and the next.
    static constexpr float STAGGER_SECONDS = 0.05f;
    static constexpr int MAX_COINS = 12;

    /// Starts a flight of `coins` (1..MAX_COINS) copies of the coin template from the centre of
    /// `from`, on the root canvas. Returns null (and shows nothing) without a canvas or template.
    static CoinFlight* Launch(const engine::Prefab& coinPrefab, const engine::RectTransform* from, int coins);
    /// How many coins a payment shows: more for more money, at least one, at most MAX_COINS.
    static int CoinsFor(int64_t amount);

    void Update() override;

    int CoinCount() const { return static_cast<int>(m_coins.size()); }
    int CoinsArrived() const { return m_arrived; }
    /// Where the coins are heading now (screen pixels), and whether a money counter was found.
    glm::vec2 TargetPixels() const { return m_target; }
    bool HasTarget() const { return m_hasTarget; }

private:
    struct Coin {
        engine::Ref<engine::RectTransform> rt;
        glm::vec2 bend{0.0f}; // control point of the curve, as an offset from the straight path's middle
        float delay = 0.0f;
        bool arrived = false;
    };
    /// Screen pixels to this object's local canvas units (anchored positions of its children).
    glm::vec2 ToLocal(glm::vec2 pixels) const;
    void FindTarget();

    std::vector<Coin> m_coins;
    glm::vec2 m_start{0.0f}; // screen pixels
    glm::vec2 m_target{0.0f};
    bool m_hasTarget = false;
    float m_time = 0.0f;
    int m_arrived = 0;
};
