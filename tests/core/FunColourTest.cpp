#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "core/Fun.h"
#include "engine/system/Random.h"

namespace {

::testing::AssertionResult Near(const glm::vec4& actual, const glm::vec4& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "channel " << i << ": (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                   << ") vs (" << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(FunColour, RandomColourDrawsValueThenChannelThenCoin) {
    for (int seed : {1, 2, 3, 7, 42, 1234}) {
        // The same draws, made by hand in the order the colour makes them.
        engine::Random::InitState(seed);
        const float v = engine::Random::Range(0.2f, 0.9f);
        const int k = engine::Random::Range(0, 3);
        const bool minFirst = engine::Random::value() < 0.5f;
        glm::vec4 expected(0.0f, 0.0f, 0.0f, 0.5f);
        expected[k] = v;
        expected[k == 0 ? 1 : 0] = minFirst ? 0.2f : 0.9f;
        expected[k == 2 ? 1 : 2] = minFirst ? 0.9f : 0.2f;

        engine::Random::InitState(seed);
        const glm::vec4 color = Fun::GetRandomColor(0.5f, 0.2f, 0.9f);
        EXPECT_EQ(color, expected) << "seed " << seed;
        engine::Random::InitState(seed);
        EXPECT_EQ(Fun::GetRandomColor(0.5f, 0.2f, 0.9f), color) << "seed " << seed;
    }
    // Over many draws every channel takes the drawn value and both bound orders appear.
    engine::Random::InitState(5);
    std::map<std::string, int> shapes;
    for (int i = 0; i < 300; ++i) {
        const glm::vec4 c = Fun::GetRandomColor(1.0f, 0.0f, 1.0f);
        std::string shape;
        for (int ch = 0; ch < 3; ++ch) shape += c[ch] == 0.0f ? '0' : c[ch] == 1.0f ? '1' : 'v';
        ++shapes[shape];
        EXPECT_EQ(c.a, 1.0f);
    }
    // v01, v10, 0v1, 1v0, 01v, 10v (a drawn value may land on a bound, which only adds shapes).
    for (const char* shape : {"v01", "v10", "0v1", "1v0", "01v", "10v"}) EXPECT_GT(shapes[shape], 0) << shape;
}

TEST(FunColour, LineColourSeedLiesOnTheWheelAndRepeatsWithTheSeed) {
    engine::Random::InitState(9);
    std::vector<float> first;
    for (int i = 0; i < 50; ++i) first.push_back(Fun::GetLineColorSeed(0.25f, 0.75f));
    for (float s : first) {
        EXPECT_GE(s, 0.0f);
        EXPECT_LE(s, 3.0f);
    }
    engine::Random::InitState(9);
    for (float s : first) EXPECT_EQ(Fun::GetLineColorSeed(0.25f, 0.75f), s);
}

TEST(FunColour, LineColourWalksTheSixSegments) {
    // Bounds 0.2 and 0.8: each segment is 0.6 wide, 0.3 is its middle.
    struct Case {
        float seed, step;
        glm::vec4 color;
    };
    const Case cases[] = {
        {0.0f, 0.0f, {0.2f, 0.2f, 0.8f, 0.5f}},   //
        {0.1f, 0.2f, {0.5f, 0.2f, 0.8f, 0.5f}},   // segment 0: red rises
        {0.9f, 0.0f, {0.8f, 0.2f, 0.5f, 0.5f}},   // 1: blue falls
        {1.5f, 0.0f, {0.8f, 0.5f, 0.2f, 0.5f}},   // 2: green rises
        {2.0f, 0.1f, {0.5f, 0.8f, 0.2f, 0.5f}},   // 3: red falls
        {2.7f, 0.0f, {0.2f, 0.8f, 0.5f, 0.5f}},   // 4: blue rises
        {3.3f, 0.0f, {0.2f, 0.5f, 0.8f, 0.5f}},   // 5: green falls
        {3.6f, 0.3f, {0.5f, 0.2f, 0.8f, 0.5f}},   // past the wheel: round again
        {-0.3f, 0.0f, {0.2f, 0.5f, 0.8f, 0.5f}},  // below it: from the end
        {0.0f, -3.3f, {0.5f, 0.2f, 0.8f, 0.5f}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(Fun::GetLineColor(c.seed, 0.5f, c.step, 0.2f, 0.8f), c.color, 1e-5f))
            << c.seed << " + " << c.step;
}

TEST(FunColour, LineColourIsContinuousAcrossEverySegmentBoundary) {
    const struct { float lo, hi; } bounds[] = {{0.2f, 0.8f}, {0.0f, 1.0f}, {0.8f, 0.2f}};
    for (const auto& b : bounds) {
        const float width = std::fabs(b.hi - b.lo);
        for (int k = 0; k <= 6; ++k) {
            const float at = static_cast<float>(k) * width;
            const glm::vec4 before = Fun::GetLineColor(at - 1e-4f, 1.0f, 0.0f, b.lo, b.hi);
            const glm::vec4 after = Fun::GetLineColor(at + 1e-4f, 1.0f, 0.0f, b.lo, b.hi);
            EXPECT_TRUE(Near(before, after, 1e-3f)) << "boundary " << k << " of " << b.lo << ".." << b.hi;
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_GE(after[ch], std::fmin(b.lo, b.hi) - 1e-6f);
                EXPECT_LE(after[ch], std::fmax(b.lo, b.hi) + 1e-6f);
            }
        }
    }
    // Equal bounds have no wheel: that grey, never NaN.
    EXPECT_EQ(Fun::GetLineColor(1.0f, 1.0f, 0.5f, 0.4f, 0.4f), glm::vec4(0.4f, 0.4f, 0.4f, 1.0f));
}

// A value whose plain copy shares its list, as a record holding a pointer would.
struct Basket {
    std::string name;
    std::shared_ptr<std::vector<int>> items = std::make_shared<std::vector<int>>();
};
void to_json(nlohmann::json& j, const Basket& b) { j = {{"name", b.name}, {"items", *b.items}}; }
void from_json(const nlohmann::json& j, Basket& b) {
    j.at("name").get_to(b.name);
    b.items = std::make_shared<std::vector<int>>(j.at("items").get<std::vector<int>>());
}

// Written without a member its reader needs.
struct Broken {};
void to_json(nlohmann::json& j, const Broken&) { j = nlohmann::json::object(); }
void from_json(const nlohmann::json& j, Broken&) { (void)j.at("missing"); }

TEST(FunDeepCopy, TheCopySharesNothingWithTheOriginal) {
    Basket original{"lunch", std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3})};
    Basket shallow = original;
    Basket deep = Fun::DeepCopy(original);
    EXPECT_EQ(deep.name, "lunch");
    EXPECT_EQ(*deep.items, (std::vector<int>{1, 2, 3}));

    deep.items->push_back(4);
    deep.name = "dinner";
    EXPECT_EQ(*original.items, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(original.name, "lunch");
    shallow.items->push_back(9);  // the plain copy is what DeepCopy is for
    EXPECT_EQ(original.items->size(), 4u);

    const std::map<std::string, std::vector<int>> nested{{"a", {1}}, {"b", {2, 3}}};
    EXPECT_EQ(Fun::DeepCopy(nested), nested);
}

TEST(FunDeepCopy, AFailureReachesTheCaller) { EXPECT_THROW(Fun::DeepCopy(Broken{}), nlohmann::json::exception); }

}  // namespace
