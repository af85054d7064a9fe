/*
 * Both calls end in one lookup that uses find, so asking for an unknown key adds nothing to the
 * table.
 */
#include "data/LocalText.h"

#include "core/TextFormat.h"
#include "data/RunState.h"

std::string LocalText::Get(int key) { return Get(key, {}); }

std::string LocalText::Get(int key, const std::vector<std::string>& values) {
    const std::map<int, std::string>& table = RunState::Current().localizedText;
    auto found = table.find(key);
    return found == table.end() ? std::string() : TextFormat::Format(found->second, values);
}
