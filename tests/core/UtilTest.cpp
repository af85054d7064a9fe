/*
 * Checks the Util helpers one group at a time: child lists and paths, text and number formats,
 * loose JSON conversion, random picks, files and a number tween. Tests that need scene objects,
 * captured logs or frames run on GameFixture, while the purely computing ones use plain TEST.
 * Random results are checked by their properties or by seeding twice, never against fixed draws.
 * File tests stay inside a temporary folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/CFunc.h"
#include "core/TimerMgr.h"
#include "core/Util.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Application.h"
#include "engine/system/FileIO.h"
#include "engine/system/Random.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

using engine::SceneObject;

namespace {

// Keeps the order of the list, so a comparison checks the order as well as the contents.
std::vector<std::string> Names(const std::vector<engine::Transform*>& list) {
    std::vector<std::string> out;
    for (auto* t : list) out.push_back(t->gameObject()->name());
    return out;
}

using UtilHierarchy = GameFixture;

TEST_F(UtilHierarchy, ChildListsKeepChildOrderAndListEachDescendantOnce) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", root);
    SceneObject* b = SceneObject::Create("B", a);
    SceneObject::Create("C", b);
    SceneObject* d = SceneObject::Create("D", root);
    SceneObject::Create("E", d);

    EXPECT_EQ(Names(Util::GetFirstChild(root->transform())), (std::vector<std::string>{"A", "D"}));
    // Direct children come first, then the descendants of each in turn: A and D, then B and C from
    // under A, then E from under D. Going strictly level by level would put E before C.
    EXPECT_EQ(Names(Util::GetAllChild(root->transform())), (std::vector<std::string>{"A", "D", "B", "C", "E"}));
    EXPECT_EQ(Names(Util::GetAllChild(a->transform())), (std::vector<std::string>{"B", "C"}));
    EXPECT_TRUE(Util::GetFirstChild(SceneObject::Create("Leaf")->transform()).empty());
    EXPECT_TRUE(Util::GetAllChild(nullptr).empty());
}

TEST_F(UtilHierarchy, PathLookupsAndClearing) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", root);
    SceneObject* b = SceneObject::Create("B", a);
    SceneObject::Create("Sibling", root);

    // Paths start below the given object and leave its own name out.
    EXPECT_EQ(Util::Child(root, "A/B"), b);
    EXPECT_EQ(Util::Child(root->transform(), "A"), a);
    EXPECT_EQ(Util::Child(root, "Nope"), nullptr);
    // Looks up the name from the parent, so it finds siblings of A and not its children.
    EXPECT_EQ(Util::Peer(a, "Sibling")->name(), "Sibling");
    EXPECT_EQ(Util::Peer(root, "A"), nullptr);  // a root has no parent to search from

    a->transform()->SetLocalPosition({1, 2, 3});
    a->transform()->SetLocalEulerAngles({10, 20, 30});
    Util::V3ToZero(a->transform());
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::length(a->transform()->localEulerAngles()), 0.0f, 1e-4f);

    Util::ClearChild(root);
    // The children are counted only after a frame, when requested destructions have been carried
    // out.
    engine_->Step();
    EXPECT_EQ(root->childCount(), 0);
}

TEST(UtilText, SecondFormatHMS) {
    // Units start at the largest one that is not zero, and the smaller ones follow even when zero,
    // as in 60. The last case is 86400 + 3600 + 60 + 1 seconds, one of each unit.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0秒"}, {59, "59秒"}, {60, "1分0秒"}, {3599, "59分59秒"},
        {3661, "1时1分1秒"}, {86399, "23时59分59秒"}, {90061, "1天1时1分1秒"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Util::SecondFormatHMS(seconds), text) << seconds;
}

TEST(UtilText, ToChinese) {
    // Zero gives an empty text, and a leading ten is written without a one before it, unlike the
    // ten in 110. A gap of several zeros is read as a single 零: 1001 has two zero digits but only
    // one such sign.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, ""},         {7, "七"},         {10, "十"},
        {15, "十五"},    {20, "二十"},      {110, "一百一十"},
        {1001, "一千零一"}, {1010, "一千零十"}, {12345, "一万二千三百四十五"},
        {20305, "二万零三百零五"}, {100000, "十万"}, {100010000, "一亿零一万"},
    };
    for (const auto& [num, text] : cases) EXPECT_EQ(Util::ToChinese(num), text) << num;
}

// Length, leading digits and characters are all checked: 10 or 12 digits fail, and so does a
// letter in the last place.
TEST(UtilText, HandsetNumbers) {
    EXPECT_TRUE(Util::IsHandset("13912345678"));
    EXPECT_TRUE(Util::IsHandset("19900000000"));
    EXPECT_FALSE(Util::IsHandset("12912345678"));  // second digit 2
    EXPECT_FALSE(Util::IsHandset("1391234567"));   // 10 digits
    EXPECT_FALSE(Util::IsHandset("139123456789"));
    EXPECT_FALSE(Util::IsHandset("1391234567a"));
}

TEST(UtilText, SmallHelpers) {
    EXPECT_EQ(Util::ToAdaptPlatform("/data/x"), "file:///data/x");
    // The prefix is left out as soon as the text contains it anywhere, not just at the start.
    EXPECT_EQ(Util::ToAdaptPlatform("a/file://b"), "a/file://b");
    EXPECT_EQ(Util::DateTimeFormat(*DateTime::FromParts(2024, 3, 5, 14, 7, 9)), "2024-03-05 14:07:09");
    EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const float values[] = {-7.5f, 2.0f, 5.0f};
    // Returns the magnitude without the sign, so -7.5 wins over 5 and comes back as 7.5.
    EXPECT_EQ(Util::MaxAbs(values), 7.5f);
    const float positive[] = {1.0f, 9.0f};
    EXPECT_EQ(Util::MaxAbs(positive), 9.0f);
    EXPECT_TRUE(Util::IsAndroid());
}

TEST(UtilNetwork, FollowsTheEngineReachability) {
    using engine::NetworkReachability;
    const struct {
        NetworkReachability reachability;
        bool available, wifi;
    } cases[] = {
        {NetworkReachability::NotReachable, false, false},
        {NetworkReachability::ViaCarrierDataNetwork, true, false},
        {NetworkReachability::ViaLocalAreaNetwork, true, true},
    };
    for (const auto& c : cases) {
        engine::Application::SetInternetReachability(c.reachability);
        EXPECT_EQ(Util::NetAvailable(), c.available) << static_cast<int>(c.reachability);
        EXPECT_EQ(Util::IsWifi(), c.wifi) << static_cast<int>(c.reachability);
    }
    // The reachability is shared by the whole process and no fixture resets it here, so a later
    // test would otherwise still see the last case.
    engine::Application::ResetToDefaults();
}

TEST(UtilConvert, LooselyTypedValues) {
    using nlohmann::json;
    struct Case {
        json value;
        int asInt;
        std::int64_t asLong;
        bool asBool;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text has to be a whole number,
    // with blanks around it allowed, so "12.5" gives 0. 9000000000 does not fit an int and gives 0
    // there, but fits the 64-bit result. For Bool a number is true when it is not zero, while text
    // is true for "True" and false for " 42 ".
    const std::vector<Case> cases = {
        {json(nullptr), 0, 0, false},   {json(" 42 "), 42, 42, false}, {json(2.5), 2, 2, true},
        {json(3.5), 4, 4, true},        {json(true), 1, 1, true},      {json("True"), 0, 0, true},
        {json("12.5"), 0, 0, false},    {json(-3), -3, -3, true},      {json("9000000000"), 0, 9000000000LL, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::Int(c.value), c.asInt) << c.value.dump();
        EXPECT_EQ(Util::Long(c.value), c.asLong) << c.value.dump();
        EXPECT_EQ(Util::Bool(c.value), c.asBool) << c.value.dump();
    }
}

TEST(UtilConvert, FloatRoundsToTwoPlacesHalfToEven) {
    using nlohmann::json;
    EXPECT_EQ(Util::Float(json("1.234")), 1.23f);
    // 0.125 and 0.375 are exact in binary, so these are real halves: 12.5 goes down to 12 and 37.5
    // up to 38.
    EXPECT_EQ(Util::Float(json(0.125)), 0.12f);   // exactly half: to even
    EXPECT_EQ(Util::Float(json(0.375)), 0.38f);
    EXPECT_EQ(Util::Float(json("abc")), 0.0f);
    EXPECT_EQ(Util::Float(json(7)), 7.0f);
}

TEST(UtilRandom, DrawsFromTheSeededGenerator) {
    engine::Random::InitState(11);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Util::Random(0, 5));
    // Seeding again with the same value has to repeat the draws, which shows that Util::Random
    // takes them from the engine's generator and no other source.
    engine::Random::InitState(11);
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) again.push_back(Util::Random(0, 5));
    EXPECT_EQ(first, again);
    // The upper bound is excluded, so drawing from 0 to 5 gives 0 to 4.
    for (int v : first) EXPECT_TRUE(v >= 0 && v < 5);

    const auto generated = Util::GenerateRandom(50, 3);
    ASSERT_EQ(generated.size(), 50u);
    for (int v : generated) EXPECT_TRUE(v >= 0 && v < 3);
    EXPECT_TRUE(Util::GenerateRandom(0, 3).empty());
    // A bound of zero leaves no value to draw, so the list is empty although three were asked for.
    EXPECT_TRUE(Util::GenerateRandom(3, 0).empty());
}

using UtilPick = GameFixture;

TEST_F(UtilPick, RandomGetDrawsDistinctElements) {
    const std::vector<int> list = {1, 2, 3, 4, 5, 6};
    // A single draw could be distinct by luck; twenty rounds make a repeated element likely to
    // show.
    for (int round = 0; round < 20; ++round) {
        auto picked = Util::RandomGet(list, 3);
        ASSERT_EQ(picked.size(), 3u);
        EXPECT_EQ(std::set<int>(picked.begin(), picked.end()).size(), 3u);
    }
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);

    // As many as the list holds: logged, every element once in some order.
    auto all = Util::RandomGet(list, 6);
    // The order is random, so both sides are compared sorted.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, list);
    EXPECT_TRUE(Logged(engine::LogType::Error, "输入参数错误"));

    // More than there are distinct elements ends with each once instead of drawing for ever.
    auto capped = Util::RandomGet(std::vector<int>{7, 7, 8}, 5);
    std::sort(capped.begin(), capped.end());
    // Equal values count as one element: 7 appears twice in the list but is picked once, so two of
    // the five requested come back.
    EXPECT_EQ(capped, (std::vector<int>{7, 8}));

    EXPECT_EQ(Util::RandomGet(std::vector<int>{9}), 9);
    // With nothing to pick the result is a default value, which is 0 for int.
    EXPECT_EQ(Util::RandomGet(std::vector<int>{}), 0);
}

// Each test gets a temporary folder of its own, so files left by one cannot affect the next.
class UtilFiles : public GameFixture {
protected:
    TempFolder folder;
};

TEST_F(UtilFiles, AppendCoverAndRead) {
    // The folders logs and a do not exist yet, so the first write has to create them.
    const std::string path = (folder / "logs/a/out.txt").string();
    EXPECT_TRUE(Util::WriteToFile(path, "one"));
    EXPECT_TRUE(Util::WriteToFile(path, "two"));
    // Each appended text is followed by a line break; the covering write below replaces everything
    // and adds none.
    EXPECT_EQ(Util::GetFileText(path), "one\ntwo\n");
    EXPECT_TRUE(Util::WriteToFileCover(path, "three"));
    EXPECT_EQ(Util::GetFileText("file://" + path), "three");

    bool finished = false;
    Util::WriteToFileAsync(path, "four", [&] { finished = true; });
    // No frame has run in between: the callback has already been called when WriteToFileAsync
    // returns.
    EXPECT_TRUE(finished);
    EXPECT_EQ(Util::GetFileText(path), "four");

    // A folder where the file should be: no callback, logged.
    finished = false;
    Util::WriteToFileAsync(folder.Path().string(), "x", [&] { finished = true; });
    EXPECT_FALSE(finished);

    EXPECT_EQ(Util::GetFileText((folder / "missing.txt").string()), "");
    EXPECT_TRUE(Logged(engine::LogType::Error, "missing.txt"));
}

TEST_F(UtilFiles, Md5OfAFile) {
    const auto path = folder / "data.bin";
    ASSERT_TRUE(engine::FileIO::WriteText(path, "abc"));
    // The digest equals that of the text "abc" in the string test, so the file's bytes are hashed
    // as they are.
    EXPECT_EQ(Util::md5file(path.string()), std::optional<std::string>("900150983cd24fb0d6963f7d28e17f72"));
    // A missing file gives an empty optional, which cannot be mistaken for the digest of an empty
    // file.
    EXPECT_FALSE(Util::md5file((folder / "none.bin").string()));
    EXPECT_TRUE(Logged(engine::LogType::Error, "md5file() fail, error:"));
}

TEST_F(UtilFiles, DeleteFolderEmptiesItButKeepsIt) {
    namespace fs = std::filesystem;
    const auto root = folder / "cache";
    ASSERT_TRUE(engine::FileIO::WriteText(root / "a.txt", "a"));
    ASSERT_TRUE(engine::FileIO::WriteText(root / "sub/deeper/b.txt", "b"));
    ASSERT_TRUE(engine::FileIO::WriteText(root / "sub/ro.txt", "c"));
    // A file that may only be read must not stop the emptying or be left behind.
    fs::permissions(root / "sub/ro.txt", fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_TRUE(Util::DeleteFolder(root.string()));
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(UtilFiles, PlaceholdersOnlyWarn) {
    Util::ShowWaitLoading(nullptr);
    Util::HideWaitLoading();
    Util::ShowTips("hello");
    EXPECT_TRUE(Logged(engine::LogType::Warning, "待补充：ShowWaitLoading"));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "待补充：HideWaitLoading"));
    // Three calls give two warnings, because ShowTips does not log one.
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 2);
}

using UtilTween = GameFixture;

TEST_F(UtilTween, TweenNumberCountsUpToTheTarget) {
    std::vector<float> values;
    bool finished = false;
    // From 0 to 10 in ten calls, each adds 1 and they come a tenth of a second apart, so the whole
    // tween takes about 1 s. The returned id is a timer id and can be asked about in TimerMgr.
    const int id = Util::TweenNumber(0.0f, 10.0f, 1.0f, [&](float v) { values.push_back(v); },
                                     [&] { finished = true; }, nullptr);
    EXPECT_GT(id, 0);
    engine_->RunGameSeconds(2.0);
    // Has to stop the test when empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(finished);
    // Compared exactly: the last call delivers the target itself, without an error left over from
    // adding steps.
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_EQ(values.size(), 10u);  // a tenth of the way per call
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FALSE(TimerMgr::Ins().IsRunning(id));
}

}  // namespace
