#include <gtest/gtest.h>

#include "engine/runtime/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture the log through sinks; keep the console readable.
    engine::Debug::SetStderrEnabled(std::getenv("HAUL_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
