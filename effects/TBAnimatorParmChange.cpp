/*
 * Copies configured values into an Animator when a state begins and ends. Registration at program
 * start makes the behaviour creatable by name; Load then fills the six public lists from JSON, and
 * the enter and exit callbacks each pass three of them to Apply. While its lists are empty, a
 * callback changes nothing.
 */
#include "effects/TBAnimatorParmChange.h"

#include <memory>
#include <string>

#include "engine/animation/Animator.h"

namespace {
// The initialiser runs for its side effect. The factory makes a new object per call, so no two
// results share their lists.
const bool registered = engine::StateMachineBehaviour::Register(
    "TBAnimatorParmChange", [] { return std::make_shared<TBAnimatorParmChange>(); });

void Apply(engine::Animator& animator, const std::vector<BoolData>& bools, const std::vector<FloatData>& floats,
           const std::vector<IntData>& ints) {
    for (const BoolData& b : bools) animator.SetBool(b.name, b.data);
    for (const FloatData& f : floats) animator.SetFloat(f.name, f.data);
    for (const IntData& i : ints) animator.SetInteger(i.name, i.data);
}

// One list of {"name", "data"} records; `read` takes the value and says whether it has the right kind.
template <class Record, class Read>
bool LoadList(const nlohmann::json& settings, const char* key, std::vector<Record>& out, Read read,
              std::string& error) {
    // Cleared before the key is looked up, so a missing key leaves an empty list and a second Load
    // does not append.
    out.clear();
    if (!settings.contains(key)) return true;
    const nlohmann::json& list = settings.at(key);
    if (!list.is_array()) {
        error = std::string(key) + ": expected a list";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        Record record;
        // The order matters: each test guards the next, and read runs last, once a value is known
        // to exist.
        if (!entry.is_object() || !entry.contains("name") || !entry.at("name").is_string() || !entry.contains("data") ||
            !read(entry.at("data"), record.data)) {
            error = std::string(key) + "[" + std::to_string(i) + "]: expected {\"name\": text, \"data\": value}";
            return false;
        }
        record.name = entry.at("name").get<std::string>();
        out.push_back(std::move(record));
    }
    return true;
}
}  // namespace

void TBAnimatorParmChange::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    Apply(animator, BoolEnter, FloatEnter, IntEnter);
}

void TBAnimatorParmChange::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    Apply(animator, BoolExit, FloatExit, IntExit);
}

bool TBAnimatorParmChange::Load(const nlohmann::json& settings, std::string& error) {
    if (!settings.is_object()) {
        error = "expected an object";
        return false;
    }
    const auto readBool = [](const nlohmann::json& j, bool& v) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
        return true;
    };
    const auto readFloat = [](const nlohmann::json& j, float& v) {
        if (!j.is_number()) return false;
        v = j.get<float>();
        return true;
    };
    const auto readInt = [](const nlohmann::json& j, int& v) {
        // A whole number written as 3.0 is a float to the JSON library and is refused here, while
        // readFloat takes both 3 and 3.0.
        if (!j.is_number_integer()) return false;
        v = j.get<int>();
        return true;
    };
    // Stops at the first bad list: those before it are already replaced, and those after it keep
    // what they held.
    return LoadList(settings, "BoolExit", BoolExit, readBool, error) &&
           LoadList(settings, "FloatExit", FloatExit, readFloat, error) &&
           LoadList(settings, "IntExit", IntExit, readInt, error) &&
           LoadList(settings, "BoolEnter", BoolEnter, readBool, error) &&
           LoadList(settings, "FloatEnter", FloatEnter, readFloat, error) &&
           LoadList(settings, "IntEnter", IntEnter, readInt, error);
}
