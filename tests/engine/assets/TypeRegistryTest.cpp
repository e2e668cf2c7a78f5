/*
 * Exercises the component type registry, where registering only ties a type to a content name and
 * the entry with its fields is built at the first lookup by name or type. Clashing names and types
 * are therefore caught at registration, while mistakes inside a Reflect function surface only when
 * the entry is built.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/assets/TypeRegistry.h"

using engine::TypeRegistry;

namespace {

class Plain : public engine::Component {
public:
    int m_count = 0;
    static void Reflect(engine::TypeBuilder<Plain>& b) { b.Field("m_count", &Plain::m_count); }
};

class Other : public engine::Component {};

// Its Reflect adds the same field name twice, which makes building its entry fail.
class Twice : public engine::Component {
public:
    int m_a = 0;
    static void Reflect(engine::TypeBuilder<Twice>& b) { b.Field("m_a", &Twice::m_a).Field("m_a", &Twice::m_a); }
};

class TypeRegistryTest : public ::testing::Test {
protected:
    // The registry is static, so entries outlive a test. A Twice left behind, for example, would
    // break the null lookup of Twice in the first test.
    void SetUp() override { TypeRegistry::Reset(); }
    void TearDown() override { TypeRegistry::Reset(); }
};

} // namespace

TEST_F(TypeRegistryTest, AnEntryIsBuiltWhenFirstAskedForByNameOrType) {
    TypeRegistry::Register<Plain>("Plain");
    // Named before it is built: messages use the content name.
    EXPECT_EQ(engine::TypeNameOf(typeid(Plain)), "Plain");
    const engine::TypeInfo* byType = TypeRegistry::Find<Plain>();
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->name, "Plain");
    ASSERT_NE(byType->FindField("m_count"), nullptr);
    EXPECT_TRUE(byType->makeComponent);
    EXPECT_EQ(TypeRegistry::Find("Plain"), byType);

    TypeRegistry::Register<Other>("Other");
    const engine::TypeInfo* byName = TypeRegistry::Find("Other");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(TypeRegistry::Find<Other>(), byName);
    TypeRegistry::Register<Other>("Other"); // again: nothing changes
    EXPECT_EQ(TypeRegistry::Find("Other"), byName);
    EXPECT_EQ(TypeRegistry::Find("Missing"), nullptr);
    // Twice is not registered here, and a lookup by type does not register it on demand.
    EXPECT_EQ(TypeRegistry::Find<Twice>(), nullptr);
}

TEST_F(TypeRegistryTest, ClashesThrowAtRegistrationAndReflectFaultsWhenBuilt) {
    TypeRegistry::Register<Plain>("Plain");
    EXPECT_THROW(TypeRegistry::Register<Other>("Plain"), std::logic_error);   // name taken, not built yet
    EXPECT_THROW(TypeRegistry::Register<Plain>("Renamed"), std::logic_error); // type taken, not built yet
    ASSERT_NE(TypeRegistry::Find("Plain"), nullptr);
    EXPECT_THROW(TypeRegistry::Register<Other>("Plain"), std::logic_error); // and once built
    EXPECT_THROW(TypeRegistry::Register<Plain>("Renamed"), std::logic_error);

    // Accepted, because Reflect has not run yet; the duplicate field shows up in BuildPending.
    TypeRegistry::Register<Twice>("Twice");
    EXPECT_THROW(TypeRegistry::BuildPending(), std::logic_error);
}
