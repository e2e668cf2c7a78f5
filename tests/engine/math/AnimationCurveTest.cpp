/*
 * Checks animation curves from three sides: evaluating cubic Hermite segments between keys,
 * keeping keys sorted by unique time as they are added or moved, and reading and writing JSON.
 * Keyframes are given as time, value, incoming tangent and outgoing tangent. A segment uses the
 * outgoing tangent of its left key and the incoming tangent of its right key.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, EvaluatesHermiteSegmentsAgainstHandValues) {
    // Slopes 1 and -1 over [0, 2] reproduce y = t - t^2 / 2 exactly.
    const AnimationCurve hill({Keyframe(0, 0, 0, 1), Keyframe(2, 0, -1, 0)});
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
    // Leaves with slope 2 and arrives flat. Halfway, the values give 0.5 and the slope adds 0.125
    // x 2 = 0.25, so 0.75.
    const AnimationCurve kick({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
    struct Case {
        const char* name;
        // Some rows bind this to a temporary. Brace initialisation of a plain aggregate keeps such
        // a temporary alive as long as the array; giving Case a constructor would leave the
        // reference dangling.
        const AnimationCurve& curve;
        float t, expected;
    };
    const Case cases[] = {
        {"hill at 0.5", hill, 0.5f, 0.375f},
        {"hill at 1", hill, 1.0f, 0.5f},
        {"hill at 1.5", hill, 1.5f, 0.375f},
        {"ease at 0.25", ease, 0.25f, 0.15625f},
        {"ease at 0.5", ease, 0.5f, 0.5f},
        {"line inside", line, 2.5f, 5.0f},
        {"line before start holds", line, -10.0f, 2.0f},
        {"line after end holds", line, 10.0f, 6.0f},
        {"kick midway", kick, 0.5f, 0.75f},
        {"kick at a key", kick, 1.0f, 1.0f},
        {"constant", AnimationCurve::Constant(0, 1, 4), 0.3f, 4.0f},
        {"no keys", AnimationCurve(), 0.3f, 0.0f},
        {"one key", AnimationCurve({Keyframe(5, 7)}), 0.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    const float inf = std::numeric_limits<float>::infinity();
    // The left value holds right up to the next key, and at that key's own time the new value
    // applies.
    AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysStayInTimeOrder) {
    AnimationCurve c;
    // AddKey returns the index where the key landed, so adding times 2, 0 and 1 gives 0, 0 and 1.
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 99), -1) << "a second key at the same time is refused";
    // The moved key is sorted in again: times 0, 1, 2 become 1, 2, 3, and it ends up at index 2.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 2);
    // Time 2 is taken, so the move is refused and the key stays at time 1, as checked below.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 0)), -1);
    ASSERT_EQ(c.Length(), 3);
    EXPECT_FLOAT_EQ(c[0].time, 1);
    EXPECT_FLOAT_EQ(c[2].value, 30);
}

TEST(AnimationCurve, ReadsAndWritesJson) {
    std::string error;
    // The keys are out of order on purpose and are sorted when read. Infinity is written as a
    // string because JSON numbers cannot express it.
    auto json = nlohmann::json::parse(R"({"keys":[
        {"time":1,"value":1,"inTangent":0},
        {"time":0,"value":0,"inTangent":0,"outTangent":2},
        {"time":2,"value":3,"inTangent":"Infinity"}]})");
    AnimationCurve c = AnimationCurve::FromJson(json, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(c.Length(), 3);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-5f);
    // The infinite incoming tangent of the last key makes this segment a step, so it still has the
    // value 1 of the key before.
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 1.0f);
    AnimationCurve again = AnimationCurve::FromJson(c.ToJson(), error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(again == c);
}

TEST(AnimationCurve, RejectsBadJsonNamingThePlace) {
    struct Case {
        const char* json;
        // Indexes in messages count keys as written in the JSON, not after sorting. The value
        // 1e300 fits a double but not a float, hence the complaint about a finite number.
        const char* error;
    };
    const Case cases[] = {
        {R"([1,2])", "curve: expected an object with \"keys\""},
        {R"({"keys":{}})", "keys: expected an array of keyframes"},
        {R"({"keys":[], "wrap":1})", "curve: unknown field \"wrap\""},
        {R"({"keys":[{"time":0,"value":0},3]})", "keys[1]: expected an object"},
        {R"({"keys":[{"time":"0","value":0}]})", "keys[0].time: expected a number"},
        {R"({"keys":[{"time":0}]})", "keys[0]: missing \"value\""},
        {R"({"keys":[{"value":0}]})", "keys[0]: missing \"time\""},
        {R"({"keys":[{"time":0,"value":0,"outTangent":"steep"}]})",
         "keys[0].outTangent: expected a number, \"Infinity\" or \"-Infinity\""},
        {R"({"keys":[{"time":0,"value":0,"tangent":1}]})", "keys[0]: unknown field \"tangent\""},
        {R"({"keys":[{"time":1,"value":0},{"time":0,"value":0},{"time":1,"value":2}]})",
         "keys[2].time: same time as keys[0]"},
        {R"({"keys":[{"time":1e300,"value":0}]})", "keys[0].time: must be finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        AnimationCurve curve = AnimationCurve::FromJson(nlohmann::json::parse(c.json), error);
        EXPECT_EQ(error, c.error);
        // A failed read returns an empty curve, even when earlier keys were valid.
        EXPECT_EQ(curve.Length(), 0);
    }
}
