#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// An optional name table for an enum, so content can write the name instead of the number:
//   engine::EnumNames<EPrefabType>::Set({{"None", EPrefabType::None}, {"EBox", EPrefabType::EBox}});
// Enum fields without a table are read and written as numbers; numbers are always accepted.
template <class E>
class EnumNames {
public:
    static bool Set(std::initializer_list<std::pair<const char*, E>> names) {
        auto& t = Table();
        t.clear();
        for (auto& [name, value] : names) t.emplace_back(name, value);
        return true;
    }
    static bool HasNames() { return !Table().empty(); }
    // The first name given for the value; null when it has none.
    static const std::string* NameOf(E value) {
        for (auto& [name, v] : Table())
            if (v == value) return &name;
        return nullptr;
    }
    static bool Parse(std::string_view name, E& out) {
        for (auto& [n, v] : Table())
            if (n == name) {
                out = v;
                return true;
            }
        return false;
    }

private:
    static std::vector<std::pair<std::string, E>>& Table() {
        static std::vector<std::pair<std::string, E>> table;
        return table;
    }
};

}  // namespace engine
