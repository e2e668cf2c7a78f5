#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/assets/TypeRegistry.h"

// Entries are built when first asked for; building them all here finds a fault in any type's
// Reflect (a field named twice, say) without a level having to meet that type.
TEST(RegisterAllTypes, EveryTypeOfTheGameBuildsItsEntry) {
    RegisterAllTypes();
    EXPECT_NO_THROW(engine::TypeRegistry::BuildPending());
    for (const char* name : {"GameManager", "TruckController", "Rigidbody", "Text", "CheatButtons"}) {
        const engine::TypeInfo* info = engine::TypeRegistry::Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->name, name);
    }
}
