#pragma once
#include <string>

/// What the player buys levels of. The bus carries it on a purchase, so it lives beside the bus
/// rather than with the upgrade manager that prices and sells the levels (which names it
/// UpgradeManager::UpgradeType). The value names double as saved sub-keys and as the names
/// content writes ("FUEL").
enum class UpgradeType { OFFLINE_EARNINGS = 0, FORMATION = 1, FUEL = 2, POWER = 3 };

/// The value's name ("FUEL"); a value outside the list by its number.
std::string UpgradeTypeName(UpgradeType type);
