#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"

namespace engine {

/// The mixer data asset ("AudioMixer"): groups in order and snapshots of their levels. The
/// first snapshot is active when the asset loads. Snapshot transitions are counted in output
/// samples, so they follow the sound actually played (or the game clock, headless).
///
/// Content checks (load errors naming the file and field): at least one group, unique group
/// names, a parent must name an earlier group, unique snapshot names, no more levels than
/// groups, no negative level.
class AudioMixer : public ScriptableObject {
public:
    AudioMixer() = default;
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    static void Reflect(TypeBuilder<AudioMixer>& t);
    void OnEnable() override;
    /// Sets up a mixer made in code (tests, tools) as loading does; throws ContentError.
    void Setup(std::vector<AudioMixerGroup> groups, std::vector<AudioMixerSnapshot> snapshots);

    const std::vector<AudioMixerGroup>& groups() const { return m_groups; }
    const std::vector<AudioMixerSnapshot>& snapshots() const { return m_snapshots; }
    /// Groups whose path ("Master/Music") starts with `subPath`, in the mixer's order; the empty
    /// path gives every group.
    std::vector<const AudioMixerGroup*> FindMatchingGroups(const std::string& subPath) const;
    const AudioMixerGroup* FindGroup(const std::string& name) const;
    const AudioMixerSnapshot* FindSnapshot(const std::string& name) const;

    void TransitionToSnapshot(const AudioMixerSnapshot& snapshot, float seconds);
    /// The snapshot most recently transitioned to (the first one at load), or null.
    const AudioMixerSnapshot* currentSnapshot() const;
    /// Current own level of group i (during a transition, the value reached so far).
    float GroupLevel(int index) const;
    float EffectiveVolume(int index) const;
    /// Advances a running transition by `frames` output samples (the audio engine calls it).
    void Advance(size_t frames);

private:
    void Validate();
    float SnapshotLevel(int snapshot, int group) const;

    std::vector<AudioMixerGroup> m_groups;
    std::vector<AudioMixerSnapshot> m_snapshots;
    std::vector<float> m_from, m_levels;
    int m_target = -1;
    size_t m_rampFrames = 0, m_rampDone = 0;
    bool m_registered = false;
};

} // namespace engine
