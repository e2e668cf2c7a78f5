/*
 * Checks how a spline is read from JSON and written back. One test reads a good document, then
 * sends the curve through ToJson and FromJson again and expects the same JSON and length. The
 * other feeds FromJson a table of bad documents, which must fail with an exact message and leave
 * the target curve alone. FromJson reports success as a bool and hands back the curve and the
 * error text through references, so the tests look at all three.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/spline/SplineCurve.h"

using engine::SplineCurve;

TEST(SplineJson, ReadsKnotsRollsAndTangents) {
    auto json = nlohmann::json::parse(R"({
        "closed": false, "cacheDensity": 4,
        "knots": [
            {"position": [0, 0, 0]},
            {"position": [0, 2, 50], "roll": 15},
            {"position": [20, 2, 80], "tangentOut": {"x": 10}}
        ]})");
    SplineCurve c;
    std::string error;
    ASSERT_TRUE(SplineCurve::FromJson(json, c, error)) << error;
    EXPECT_EQ(error, "");
    ASSERT_EQ(c.KnotCount(), 3);
    EXPECT_FALSE(c.Closed());
    EXPECT_FLOAT_EQ(c.CacheDensity(), 4.0f);
    EXPECT_FLOAT_EQ(c.Knot(1).roll, 15.0f);
    EXPECT_TRUE(c.Knot(2).explicitTangents);
    // The content gives only x for tangentOut, so y and z count as 0: out is (10, 0, 0) and its
    // mirror is (-10, 0, 0).
    EXPECT_EQ(c.Knot(2).tangentIn, glm::vec3(-10, 0, 0)) << "a lone tangent is mirrored";
    EXPECT_FALSE(c.Knot(0).explicitTangents);

    SplineCurve again;
    ASSERT_TRUE(SplineCurve::FromJson(c.ToJson(), again, error)) << error;
    EXPECT_EQ(again.ToJson(), c.ToJson());
    EXPECT_NEAR(again.Length(), c.Length(), 1e-4f);
}

TEST(SplineJson, RejectsBadContentNamingThePlaceAndKeepsTheOldCurve) {
    // The error is compared whole, so a change of wording in FromJson needs the same change here.
    struct Case {
        const char* json;
        const char* error;
    };
    // Two inputs break more than one rule and so pin the order of the checks: a wrong type for
    // "closed" and an unknown field are both reported before the empty knot array.
    const Case cases[] = {
        {R"([])", "spline: expected an object with \"knots\""},
        {R"({"closed":false})", "knots: expected an array of knots"},
        {R"({"knots":[{"position":[0,0,0]}]})", "knots: a spline needs at least 2 knots"},
        {R"({"closed":true,"knots":[{"position":[0,0,0]},{"position":[1,0,0]}]})",
         "knots: a closed spline needs at least 3 knots"},
        {R"({"closed":"yes","knots":[]})", "closed: expected true or false"},
        {R"({"knots":[],"loop":true})", "spline: unknown field \"loop\""},
        {R"({"knots":[{"position":[0,0,0]},{"pos":[1,0,0]}]})", "knots[1]: unknown field \"pos\""},
        {R"({"knots":[{"position":[0,0,0]},{"roll":3}]})", "knots[1]: missing \"position\""},
        {R"({"knots":[{"position":[0,0,0]},{"position":[1,0]}]})",
         "knots[1].position: expected a vector3 (3 numbers), got 2"},
        {R"({"knots":[{"position":[0,0,0]},{"position":[1,"a",0]}]})",
         "knots[1].position[1]: expected a number, got a string"},
        {R"({"knots":[{"position":[0,0,0]},{"position":[1,1e30,0]}]})",
         "knots[1].position[1]: must be a finite number within +-1e7"},
        {R"({"knots":[{"position":[0,0,0]},{"position":{"x":1,"z":-2e7}}]})",
         "knots[1].position.z: must be a finite number within +-1e7"},
        {R"({"knots":[{"position":[0,0,0]},{"position":{"x":1,"w":0}}]})",
         "knots[1].position.w: unknown component 'w' of a vector3"},
        {R"({"knots":[{"position":[0,0,0]},{"position":[1,0,0],"roll":"steep"}]})", "knots[1].roll: expected a number"},
        {R"({"knots":[{"position":[0,0,0]},{"position":[0,0,0]}]})", "knots[1].position: same as knots[0]"},
        {R"({"closed":true,"knots":[{"position":[0,0,0]},{"position":[1,0,0]},{"position":[1,0,1]},{"position":[0,0,0]}]})",
         "knots[3].position: same as knots[0]; a closed spline joins its ends itself"},
        {R"({"cacheDensity":0,"knots":[{"position":[0,0,0]},{"position":[1,0,0]}]})",
         "cacheDensity: must be between 0.01 and 100 samples per unit"},
        {R"({"knots":[{"position":[0,0,0]},3]})", "knots[1]: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new curve per case, so one case cannot affect the next. It runs straight from z 0 to z
        // 7, hence the length of 7 expected after the failed read.
        SplineCurve curve({engine::SplineKnot({0, 0, 0}), engine::SplineKnot({0, 0, 7})});
        std::string error;
        EXPECT_FALSE(SplineCurve::FromJson(nlohmann::json::parse(c.json), curve, error));
        EXPECT_EQ(error, c.error);
        EXPECT_NEAR(curve.Length(), 7.0f, 1e-4f) << "the old curve is untouched";
    }
}
