/*
 * Answers permission requests from one state shared by the whole process: a request is counted,
 * then granted if the current answer is yes.
 */
#include "engine/native/Permission.h"

#include <set>

namespace engine {

namespace {
struct State {
    std::set<std::string, std::less<>> granted;
    bool answer = false;
    int requests = 0;
};

State& Current() {
    // Built at first use, so it is ready even for callers that run during static initialisation.
    static State state;
    return state;
}
}  // namespace

bool Permission::HasUserAuthorizedPermission(std::string_view permission) {
    const auto& granted = Current().granted;
    return granted.find(permission) != granted.end();
}

void Permission::RequestUserPermission(std::string_view permission) {
    State& state = Current();
    ++state.requests;
    // A refusal removes nothing, so a permission granted earlier stays in the set.
    if (state.answer) state.granted.emplace(permission);
}

void Permission::SetAnswer(bool grant) { Current().answer = grant; }

int Permission::requestCount() { return Current().requests; }

void Permission::Reset() { Current() = State{}; }

}  // namespace engine
