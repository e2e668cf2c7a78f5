/*
 * Maps upgrade kinds to fixed strings, whose spelling must keep matching saved sub-keys and
 * content.
 */
#include "game/flow/UpgradeType.h"

std::string UpgradeTypeName(UpgradeType type) {
    switch (type) {
    case UpgradeType::OFFLINE_EARNINGS: return "OFFLINE_EARNINGS";
    case UpgradeType::FORMATION: return "FORMATION";
    case UpgradeType::FUEL: return "FUEL";
    case UpgradeType::POWER: return "POWER";
    }
    // No case matches a value cast from 7, so it returns "7".
    return std::to_string(static_cast<int>(type));
}
