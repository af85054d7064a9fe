/*
 * Maps type names to factories, so that content can create behaviours by name.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include <map>

namespace engine {

namespace {

// A function-local static exists by the first Register call, even when that comes from another
// source file's static initializer.
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

bool StateMachineBehaviour::Register(std::string type, Factory factory) {
    Factories()[std::move(type)] = std::move(factory);
    return true;
}

std::shared_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(std::string_view type) {
    auto& f = Factories();
    auto it = f.find(type);
    return it == f.end() || !it->second ? nullptr : it->second();
}

}  // namespace engine
