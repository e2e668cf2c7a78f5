#pragma once
#include <cstdint>
#include <string>

/// Writes the JSON report of the levels played in this run: per level its index, scene,
/// outcome, distance, finish position, seconds, coins paid and cargo figures; then the saved level number and
/// the money and the coins spent on upgrades in this run. Call while the game objects still exist
/// (before the runtime is cleared).
bool WriteRunReport(const std::string& path, int64_t coinsSpent);
