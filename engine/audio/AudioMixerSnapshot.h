#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeBuilder.h"

namespace engine {

class AudioMixer;

/// A stored set of group levels of a mixer asset: `m_volumes[i]` is the linear level of group i
/// (groups left out play at 1).
struct AudioMixerSnapshot {
    AudioMixerSnapshot() = default;
    AudioMixerSnapshot(std::string name, std::vector<float> volumes)
        : m_name(std::move(name)), m_volumes(std::move(volumes)) {}

    std::string m_name;
    std::vector<float> m_volumes;

    static void Reflect(TypeBuilder<AudioMixerSnapshot>& t);

    const std::string& name() const { return m_name; }
    AudioMixer* audioMixer() const { return m_mixer; }
    int index() const { return m_index; }
    /// Moves the owning mixer to this snapshot's levels over `seconds` (at once when 0 or less).
    void TransitionTo(float seconds) const;

private:
    friend class AudioMixer;
    AudioMixer* m_mixer = nullptr;
    int m_index = -1;
};

} // namespace engine
