/*
 * Saves and loads the fields of one component through their FieldInfo entries, with JSON as the
 * stored form. Registering FieldProbe at static initialisation gives each listed member a name
 * plus a save and a load function, and the fixture's Save and Load look these up by name. The
 * tests run from the full round trip, through the written form, to refused input, tolerated input,
 * dictionaries and references. They all pass the same plain context, in which a reference to a
 * named object cannot be resolved.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/SerializedDictionary.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// The values are 0 and 3, not 0 and 1, so a loader that took a number for a position in the name
// list would go wrong on Busy.
enum class Mood { Calm = 0, Busy = 3 };
enum class Size { Small, Large };  // no name table: numbers only

// Fills the name table during static initialisation, before any test runs; the bool only gives the
// call an initialiser to live in. Without the table, Mood would be written as a number, as Size
// is.
const bool moodNames = EnumNames<Mood>::Set({{"Calm", Mood::Calm}, {"Busy", Mood::Busy}});

class FieldProbe : public Component {
public:
    bool flag = false;
    int count = 0;
    unsigned id = 0;
    std::int64_t big = 0;
    float speed = 0.0f;
    double money = 0.0;
    std::string label;
    Mood mood = Mood::Calm;
    Size size = Size::Small;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 color{0.0f};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int> numbers;
    // A vector<bool> hands out proxies instead of bool references, so code that loads elements
    // through a reference needs another path here than for numbers.
    std::vector<bool> switches;
    std::vector<glm::vec3> points;
    SerializedDictionary<Mood, std::string> moods;
};

// The strings are the keys the tests look up and must match them exactly. A new member of
// FieldProbe takes part in the round trip only once it is listed here.
const bool registered = TypeRegistry::Register<FieldProbe>("FieldProbe")
                            .Field("flag", &FieldProbe::flag)
                            .Field("count", &FieldProbe::count)
                            .Field("id", &FieldProbe::id)
                            .Field("big", &FieldProbe::big)
                            .Field("speed", &FieldProbe::speed)
                            .Field("money", &FieldProbe::money)
                            .Field("label", &FieldProbe::label)
                            .Field("mood", &FieldProbe::mood)
                            .Field("size", &FieldProbe::size)
                            .Field("v2", &FieldProbe::v2)
                            .Field("v3", &FieldProbe::v3)
                            .Field("color", &FieldProbe::color)
                            .Field("turn", &FieldProbe::turn)
                            .Field("numbers", &FieldProbe::numbers)
                            .Field("switches", &FieldProbe::switches)
                            .Field("points", &FieldProbe::points)
                            .Field("moods", &FieldProbe::moods)
                            .Done();

class Fields : public EngineFixture {
protected:
    // Throws on an unknown name, so a typo in a test shows up as a failure that names the field.
    // The type itself is dereferenced unchecked and relies on the registration above.
    const FieldInfo& Field(const std::string& name) {
        for (const FieldInfo* f : TypeRegistry::AllFields(*TypeRegistry::Find("FieldProbe")))
            if (f->name == name) return *f;
        throw std::runtime_error("no field " + name);
    }
    json Save(const FieldProbe& p, const std::string& name) { return Field(name).save(p, plain_); }
    bool Load(FieldProbe& p, const std::string& name, const json& value, std::string& error) {
        return Field(name).load(p, value, plain_, error);
    }
    FieldContext plain_;
};

TEST_F(Fields, EveryValueSurvivesASaveAndALoad) {
    FieldProbe a;
    a.flag = true;
    a.count = -42;
    // Above 2147483647, so a path through a signed 32-bit integer would spoil it.
    a.id = 4000000000u;
    a.big = 9007199254740993;  // not exact as a double
    a.speed = 0.1f;
    a.money = 1e300;
    a.label = "Café \"quoted\"";
    a.mood = Mood::Busy;
    a.size = Size::Large;
    a.v2 = {1.5f, -2.0f};
    a.v3 = {0.3f, 1e-7f, 12345.678f};
    a.color = {1.0f, 0.5f, 0.25f, 0.0f};
    a.turn = Transform::EulerToQuat({10.0f, 200.0f, 30.0f});
    a.numbers = {3, 1, 2};
    a.switches = {true, false, true};
    a.points = {{1, 2, 3}, {4, 5, 6}};
    // Busy goes in before Calm, against the order of their values, so the comparison of entries
    // also shows whether insertion order is kept.
    a.moods.Set(Mood::Busy, "run");
    a.moods.Set(Mood::Calm, "sit");

    FieldProbe b;
    // Loads each registered field, so a new one is at least checked for acceptance. Whether its
    // value came through is checked only by the list of comparisons below, which must be extended
    // by hand.
    for (const FieldInfo* f : TypeRegistry::AllFields(*TypeRegistry::Find("FieldProbe"))) {
        // Through text, as content goes.
        const json value = json::parse(f->save(a, plain_).dump());
        std::string error;
        EXPECT_TRUE(f->load(b, value, plain_, error)) << f->name << ": " << error;
    }
    EXPECT_EQ(b.flag, a.flag);
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(b.id, a.id);
    EXPECT_EQ(b.big, a.big);
    EXPECT_EQ(b.speed, a.speed);
    EXPECT_EQ(b.money, a.money);
    EXPECT_EQ(b.label, a.label);
    EXPECT_EQ(b.mood, a.mood);
    EXPECT_EQ(b.size, a.size);
    EXPECT_EQ(b.v2, a.v2);
    EXPECT_EQ(b.v3, a.v3);
    EXPECT_EQ(b.color, a.color);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1. The
    // trip through Euler degrees also rounds, which rules out exact equality.
    EXPECT_NEAR(std::abs(glm::dot(b.turn, a.turn)), 1.0f, 1e-5f);
    EXPECT_EQ(b.numbers, a.numbers);
    EXPECT_EQ(b.switches, a.switches);
    EXPECT_EQ(b.points, a.points);
    EXPECT_EQ(b.moods.entries(), a.moods.entries());
}

TEST_F(Fields, ValuesAreWrittenAsPeopleWriteThem) {
    FieldProbe p;
    p.speed = 0.1f;
    p.mood = Mood::Busy;
    p.size = Size::Large;
    p.turn = Transform::EulerToQuat({0.0f, 90.0f, 0.0f});
    p.moods.Set(Mood::Calm, "sit");
    // Widened to a double, 0.1f would print as 0.10000000149011612; the writer has to give the
    // short decimal that still reads back as the same float.
    EXPECT_EQ(Save(p, "speed").dump(), "0.1");
    EXPECT_EQ(Save(p, "mood"), "Busy");
    EXPECT_EQ(Save(p, "size"), 1);
    const json turn = Save(p, "turn");
    ASSERT_EQ(turn.size(), 3u) << "rotations are written as Euler degrees";
    EXPECT_NEAR(turn[1].get<double>(), 90.0, 1e-3);
    EXPECT_EQ(Save(p, "moods"), json::parse(R"({"keys": ["Calm"], "values": ["sit"]})"));
}

TEST_F(Fields, WrongValuesAreRefusedWithAReasonAndChangeNothing) {
    struct Case {
        const char* field;
        const char* value;
        const char* reason;
    };
    // Each row is a field, the JSON text given to it and a part of the expected message. Numbers
    // just past a limit probe the ranges: 3000000000 for int, 1e19 for 64 bits, 1e39 for float. In
    // nested values the message gives the zero-based place, so [1, "a", 3] fails at [1].
    const Case cases[] = {
        {"flag", R"("yes")", "expected true or false"},
        {"count", "1.5", "expected a whole number"},
        {"count", "3000000000", "from -2147483648 to 2147483647"},
        {"count", R"("7")", "expected a whole number"},
        {"id", "-1", "from 0 to 4294967295"},
        {"big", "1e19", "from -9223372036854775808"},
        {"speed", R"("fast")", "expected a number"},
        {"speed", "1e39", "out of range for a float"},
        {"label", "3", "expected a string"},
        {"mood", R"("Sleepy")", "unknown name \"Sleepy\""},
        {"size", R"("Large")", "has no names"},
        {"v3", "[1, 2]", "expected an array of 3 numbers"},
        {"v3", R"([1, "a", 3])", "[1]: expected a number"},
        {"color", "null", "expected an array of 4 numbers"},
        {"turn", "[1, 2]", "expected Euler degrees"},
        {"turn", "[0, 0, 0, 0]", "zero quaternion"},
        {"numbers", R"([1, 2, "x"])", "[2]: expected a whole number"},
        {"numbers", "{}", "expected an array"},
        {"points", "[[1, 2, 3], [1]]", "[1]: expected an array of 3 numbers"},
        {"moods", R"({"keys": ["Calm"], "values": [1]})", ".values[0]: expected a string"},
        {"moods", "[]", "expected {\"keys\""},
    };
    for (const Case& c : cases) {
        // A fresh probe with values unlike the defaults, so a half-done load would show: [1, 2,
        // "x"] fails at its third element, yet numbers must still be {9}.
        FieldProbe p;
        p.count = 5;
        p.numbers = {9};
        p.v3 = {7, 7, 7};
        std::string error;
        EXPECT_FALSE(Load(p, c.field, json::parse(c.value), error)) << c.field << " = " << c.value;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.field << " = " << c.value << ": " << error;
        EXPECT_EQ(p.count, 5);
        EXPECT_EQ(p.numbers, std::vector<int>{9});
        EXPECT_EQ(p.v3, glm::vec3(7.0f));
    }
}

TEST_F(Fields, LenientWhereNothingIsLost) {
    FieldProbe p;
    std::string error;
    // 3.0 has no fraction to lose, while 1.5 is refused in the table above.
    EXPECT_TRUE(Load(p, "count", json::parse("3.0"), error)) << error;
    EXPECT_EQ(p.count, 3);
    EXPECT_TRUE(Load(p, "mood", 3, error)) << "numbers are read even when the enum has names";
    EXPECT_EQ(p.mood, Mood::Busy);
    EXPECT_TRUE(Load(p, "speed", 2, error));
    EXPECT_EQ(p.speed, 2.0f);

    glm::quat fromEuler{}, fromQuat{};
    EXPECT_TRUE(Load(p, "turn", json::parse("[0, 90, 0]"), error));
    fromEuler = p.turn;
    // Three numbers are Euler degrees, four a quaternion in x, y, z, w order. Half of 90 degrees
    // has sine and cosine 0.70710678, here in y and w, so both forms mean the same yaw.
    EXPECT_TRUE(Load(p, "turn", json::parse("[0, 0.70710678, 0, 0.70710678]"), error));
    fromQuat = p.turn;
    EXPECT_NEAR(std::abs(glm::dot(fromEuler, fromQuat)), 1.0f, 1e-5f);
}

TEST_F(Fields, DictionaryRefillsInListOrderOnlyFromMatchingLists) {
    FieldProbe p;
    std::string error;
    // A later equal key replaces the value but keeps the earlier place.
    ASSERT_TRUE(Load(p, "moods", json::parse(R"({"keys": ["Busy", "Calm", "Busy"], "values": ["a", "b", "c"]})"),
                     error));
    using Entry = std::pair<Mood, std::string>;
    // Busy takes the first place with "a", Calm follows with "b", then the second Busy turns "a"
    // into "c" without moving.
    EXPECT_EQ(p.moods.entries(), (std::vector<Entry>{{Mood::Busy, "c"}, {Mood::Calm, "b"}}));
    ASSERT_NE(p.moods.Find(Mood::Calm), nullptr);
    EXPECT_EQ(*p.moods.Find(Mood::Calm), "b");

    // Lists of different lengths, or a missing list, leave the dictionary as it was.
    const int warnings = CountLogs(LogType::Warning);
    // A mismatch counts as a successful load: it returns true and is reported as a warning, not
    // through error.
    EXPECT_TRUE(Load(p, "moods", json::parse(R"({"keys": ["Calm"], "values": []})"), error));
    EXPECT_TRUE(Load(p, "moods", json::parse(R"({"keys": ["Calm"]})"), error));
    EXPECT_EQ(p.moods.size(), 2u);
    EXPECT_EQ(CountLogs(LogType::Warning), warnings + 2);
    EXPECT_TRUE(Logged(LogType::Warning, "1 keys but 0 values"));
}

TEST_F(Fields, ReferencesNeedAFileToResolveIn) {
    struct Holder : Component {
        Handle<SceneObject> target;
    };
    // Being static, this registers the type once even if the test is repeated in one process.
    static const bool holder = TypeRegistry::Register<Holder>("FieldHolder").Field("target", &Holder::target).Done();
    (void)holder;
    Holder h;
    const FieldInfo* f = TypeRegistry::AllFields(*TypeRegistry::Find("FieldHolder")).front();
    std::string error;
    EXPECT_TRUE(f->load(h, nullptr, plain_, error)) << "null is an empty reference anywhere";
    // Well formed, but refused because the plain context has no file in which to look for Root.
    // The 3 below fails earlier in kind: it is no reference at all.
    EXPECT_FALSE(f->load(h, json::parse(R"({"ref": "Root"})"), plain_, error));
    EXPECT_FALSE(f->load(h, 3, plain_, error));
    EXPECT_NE(error.find("expected a reference"), std::string::npos) << error;
    EXPECT_EQ(f->save(h, plain_), nullptr);
}

}  // namespace
