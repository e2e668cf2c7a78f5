#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/utils/MonoSingleton.h"

/// Deals names for computer opponents from the built-in list of 253 names, shuffled once per
/// run so that every name leaves its place; the names come round again only after all of them
/// have been dealt.
///
/// The shuffle draws from its own generator seeded with the system tick count, so the order
/// differs from run to run while the engine's shared (possibly seeded) random source is left
/// as it was.
class RandomAINameManager : public VTCore::Utils::MonoSingleton<RandomAINameManager> {
public:
    static constexpr size_t NAME_COUNT = 253;

    void Init() override;

    /// The next name, wrapping round to the first after the last.
    std::string GetRandomName();

    /// Shuffles the list in place from `seed`: for i from the last index down to 1, element i
    /// swaps with one of indexes 0 .. i - 1.
    void Shuffle(uint64_t seed);

    const std::vector<std::string>& NameList() const { return m_nameList; }
    /// The list in its order before shuffling.
    static const std::vector<std::string>& BuiltInNames();

private:
    int m_currentIndex = 0;
    std::vector<std::string> m_nameList = BuiltInNames();
};
