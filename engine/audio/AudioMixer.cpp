/*
 * Links a mixer's groups and snapshots by index and moves the group levels towards a target
 * snapshot. Setup ends in OnEnable, which checks the content, ties groups and snapshots to this
 * mixer and registers it with the audio engine. TransitionToSnapshot then notes the starting
 * levels and a length in frames, Advance moves m_levels along that ramp, and EffectiveVolume
 * multiplies them up the parent chain. The parent walks rely on a rule Validate enforces: a parent
 * is listed before its children.
 */
#include "engine/audio/AudioMixer.h"

#include <set>

#include "engine/assets/ContentError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioEngine.h"

namespace engine {

void AudioMixerGroup::Reflect(TypeBuilder<AudioMixerGroup>& t) {
    t.Field("m_name", &AudioMixerGroup::m_name).Field("m_parent", &AudioMixerGroup::m_parent);
}

void AudioMixerSnapshot::Reflect(TypeBuilder<AudioMixerSnapshot>& t) {
    t.Field("m_name", &AudioMixerSnapshot::m_name).Field("m_volumes", &AudioMixerSnapshot::m_volumes);
}

void AudioMixer::Reflect(TypeBuilder<AudioMixer>& t) {
    t.Field("m_groups", &AudioMixer::m_groups).Field("m_snapshots", &AudioMixer::m_snapshots);
}

// A group that OnEnable has not linked yet has no mixer and plays at 1.
float AudioMixerGroup::EffectiveVolume() const { return m_mixer ? m_mixer->EffectiveVolume(m_index) : 1.0f; }

void AudioMixerSnapshot::TransitionTo(float seconds) const {
    if (m_mixer) m_mixer->TransitionToSnapshot(*this, seconds);
}

// The engine holds a plain pointer to the mixer, so the entry has to go before the memory does.
AudioMixer::~AudioMixer() {
    if (m_registered) AudioEngine::Get().RemoveMixer(this);
}

void AudioMixer::Setup(std::vector<AudioMixerGroup> groups, std::vector<AudioMixerSnapshot> snapshots) {
    m_groups = std::move(groups);
    m_snapshots = std::move(snapshots);
    OnEnable();
}

void AudioMixer::OnEnable() {
    // Runs first because it throws on bad content: the linking below can then trust names and
    // order, and this call registers nothing that was rejected.
    Validate();
    for (size_t i = 0; i < m_groups.size(); ++i) {
        AudioMixerGroup& g = m_groups[i];
        g.m_mixer = this;
        g.m_index = static_cast<int>(i);
        g.m_parentIndex = -1;
        // Looking only at earlier groups gives a parent index below the child's own. For Master,
        // then Music with parent Master, Music gets 0 and Master keeps -1.
        for (size_t p = 0; p < i; ++p)
            if (m_groups[p].m_name == g.m_parent) g.m_parentIndex = static_cast<int>(p);
    }
    for (size_t i = 0; i < m_snapshots.size(); ++i) {
        m_snapshots[i].m_mixer = this;
        m_snapshots[i].m_index = static_cast<int>(i);
    }
    // -1 stands for no snapshot, in which case SnapshotLevel gives 1 for each group.
    m_target = m_snapshots.empty() ? -1 : 0;
    m_levels.assign(m_groups.size(), 1.0f);
    for (size_t g = 0; g < m_groups.size(); ++g) m_levels[g] = SnapshotLevel(m_target, static_cast<int>(g));
    m_from = m_levels;
    m_rampFrames = m_rampDone = 0;
    // Setup on a mixer that is already enabled comes through here again; the flag keeps it to one
    // entry in the engine.
    if (!m_registered) {
        AudioEngine::Get().AddMixer(this);
        m_registered = true;
    }
}

void AudioMixer::Validate() {
    const std::string file = assetPath().empty() ? std::string("(audio mixer)") : assetPath() + ".json";
    auto fail = [&](const std::string& path, const std::string& message) {
        throw ContentError(file, "fields." + path, message);
    };
    if (m_groups.empty()) fail("m_groups", "a mixer needs at least one group");
    std::set<std::string> seen;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const std::string at = "m_groups[" + std::to_string(i) + "]";
        if (m_groups[i].m_name.empty()) fail(at + ".m_name", "a group needs a name");
        // A group's own name joins `seen` only after this check, so it can name neither itself nor
        // a later group as parent. That rules out cycles.
        if (!m_groups[i].m_parent.empty() && !seen.count(m_groups[i].m_parent))
            fail(at + ".m_parent", "parent '" + m_groups[i].m_parent + "' is not an earlier group");
        if (!seen.insert(m_groups[i].m_name).second)
            fail(at + ".m_name", "group '" + m_groups[i].m_name + "' is listed twice");
    }
    std::set<std::string> names;
    for (size_t s = 0; s < m_snapshots.size(); ++s) {
        const std::string at = "m_snapshots[" + std::to_string(s) + "]";
        if (!names.insert(m_snapshots[s].m_name).second)
            fail(at + ".m_name", "snapshot '" + m_snapshots[s].m_name + "' is listed twice");
        if (m_snapshots[s].m_volumes.size() > m_groups.size())
            fail(at + ".m_volumes", "more levels than the mixer has groups");
        // The test is a negated >= so that NaN is rejected along with negative levels.
        for (size_t v = 0; v < m_snapshots[s].m_volumes.size(); ++v)
            if (!(m_snapshots[s].m_volumes[v] >= 0.0f))
                fail(at + ".m_volumes[" + std::to_string(v) + "]", "a level must be 0 or more");
    }
}

float AudioMixer::SnapshotLevel(int snapshot, int group) const {
    if (snapshot < 0 || snapshot >= static_cast<int>(m_snapshots.size())) return 1.0f;
    const auto& v = m_snapshots[snapshot].m_volumes;
    return group < static_cast<int>(v.size()) ? v[group] : 1.0f;
}

std::vector<const AudioMixerGroup*> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<const AudioMixerGroup*> out;
    for (const AudioMixerGroup& g : m_groups) {
        std::string path = g.m_name;
        // Climbs from the group to the top, putting each parent in front: Music under Master
        // becomes "Master/Music". The match below compares characters, so "Master/Mu" finds it
        // too.
        for (int p = g.m_parentIndex; p >= 0; p = m_groups[p].m_parentIndex) path = m_groups[p].m_name + "/" + path;
        if (path.compare(0, subPath.size(), subPath) == 0) out.push_back(&g);
    }
    return out;
}

const AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
    for (const AudioMixerGroup& g : m_groups)
        if (g.m_name == name) return &g;
    return nullptr;
}

const AudioMixerSnapshot* AudioMixer::FindSnapshot(const std::string& name) const {
    for (const AudioMixerSnapshot& s : m_snapshots)
        if (s.m_name == name) return &s;
    return nullptr;
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot& snapshot, float seconds) {
    // An index from another mixer's snapshot would pick the wrong entry here, so such a snapshot
    // is ignored.
    if (snapshot.m_mixer != this) return;
    m_target = snapshot.m_index;
    // Starting from the levels reached so far lets a new transition interrupt a running one
    // without a jump.
    m_from = m_levels;
    m_rampDone = 0;
    // Half a second gives 22,050 frames. A time shorter than one frame truncates to 0 and takes
    // effect at once, like 0 or less.
    m_rampFrames = seconds > 0.0f ? static_cast<size_t>(static_cast<double>(seconds) * AudioEngine::OUTPUT_RATE) : 0;
    if (m_rampFrames == 0)
        for (size_t g = 0; g < m_levels.size(); ++g) m_levels[g] = SnapshotLevel(m_target, static_cast<int>(g));
}

const AudioMixerSnapshot* AudioMixer::currentSnapshot() const {
    return m_target >= 0 && m_target < static_cast<int>(m_snapshots.size()) ? &m_snapshots[m_target] : nullptr;
}

void AudioMixer::Advance(size_t frames) {
    if (m_rampFrames == 0) return;
    // Capped at the ramp length so a large block cannot overshoot. Going from 1 to 0.5 over 1,000
    // frames, 250 frames give t = 0.25 and a level of 0.875.
    m_rampDone = m_rampDone + frames > m_rampFrames ? m_rampFrames : m_rampDone + frames;
    const float t = static_cast<float>(static_cast<double>(m_rampDone) / static_cast<double>(m_rampFrames));
    for (size_t g = 0; g < m_levels.size(); ++g)
        m_levels[g] = m_from[g] + (SnapshotLevel(m_target, static_cast<int>(g)) - m_from[g]) * t;
    // A length of 0 means no ramp is running, so later calls return early and the levels stay put.
    if (m_rampDone >= m_rampFrames) m_rampFrames = m_rampDone = 0;
}

float AudioMixer::GroupLevel(int index) const {
    return index >= 0 && index < static_cast<int>(m_levels.size()) ? m_levels[index] : 1.0f;
}

// Music at 0.8 under Master at 0.5 gives 0.4. The walk ends because each parent index is smaller
// than the child's, down to -1 at the top.
float AudioMixer::EffectiveVolume(int index) const {
    float v = 1.0f;
    for (int g = index; g >= 0 && g < static_cast<int>(m_groups.size()); g = m_groups[g].m_parentIndex)
        v *= m_levels[g];
    return v;
}

} // namespace engine
