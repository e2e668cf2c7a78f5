#pragma once
#include <string>

#include "engine/assets/TypeBuilder.h"

namespace engine {

class AudioMixer;

/// One group of a mixer asset. Groups are listed in the mixer's order; a group sends its output
/// to its parent (named by `m_parent`, an earlier group; empty for the top group), so its level
/// is its own times its parents'.
struct AudioMixerGroup {
    AudioMixerGroup() = default;
    AudioMixerGroup(std::string name, std::string parent) : m_name(std::move(name)), m_parent(std::move(parent)) {}

    std::string m_name;
    std::string m_parent;

    static void Reflect(TypeBuilder<AudioMixerGroup>& t);

    const std::string& name() const { return m_name; }
    /// The owning mixer and this group's index in it (set when the mixer loads).
    AudioMixer* audioMixer() const { return m_mixer; }
    int index() const { return m_index; }
    /// The level applied to sources routed here: the active snapshot's levels of this group
    /// and every parent, multiplied (linear, 0..1 and above).
    float EffectiveVolume() const;

private:
    friend class AudioMixer;
    AudioMixer* m_mixer = nullptr;
    int m_index = -1;
    int m_parentIndex = -1;
};

} // namespace engine
