#!/usr/bin/env bash
# A long kill campaign against the saved coins: the game, over a store on disk, is stopped by
# SIGKILL or SIGTERM at random moments and right after payments, purchases and rewards (some
# rounds on a nearly full disk), started again, and checked for coins lost, paid twice or
# taken without a purchase. The normal test run plays a few rounds of it; this plays ROUNDS.
# Usage: bash scripts/kill-campaign.sh [ROUNDS]   (default 200; needs a build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-200}
cmake --build build -j"${JOBS:-4}" --target test_game_ui >/dev/null
HAUL_KILL_ROUNDS=$ROUNDS ./build/tests/test_game_ui --gtest_filter='KillCampaignTest.*' | grep -E "kill campaign|OK|FAILED|Failure" -A3
