#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/FieldTraits.h"

namespace engine {

// A dictionary that content keeps as two parallel lists, {"keys": [...], "values": [...]}.
// On load, and only when both lists are there and equally long, it is emptied and refilled
// pair by pair in list order; a later pair with an equal key replaces the earlier value and
// keeps the earlier place. Iteration follows that first-insertion order, which code that
// scans "in dictionary order" relies on. Lookups are linear: these hold tens of entries.
template <class K, class V>
class SerializedDictionary {
public:
    using Entry = std::pair<K, V>;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    const V* Find(const K& key) const {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    V* Find(const K& key) {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }

    // Adds the pair, or replaces the value of an equal key in its place.
    void Set(const K& key, V value) {
        if (V* v = Find(key)) *v = std::move(value);
        else entries_.emplace_back(key, std::move(value));
    }
    bool Erase(const K& key) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void Clear() { entries_.clear(); }

    // False, with the entries as they were, when the lists differ in length.
    bool Rebuild(const std::vector<K>& keys, const std::vector<V>& values) {
        if (keys.size() != values.size()) return false;
        entries_.clear();
        for (std::size_t i = 0; i < keys.size(); ++i) Set(keys[i], values[i]);
        return true;
    }

private:
    std::vector<Entry> entries_;
};

template <class K, class V>
struct FieldTraits<SerializedDictionary<K, V>,
                   std::enable_if_t<FieldTraits<K>::supported && FieldTraits<V>::supported>> {
    using D = SerializedDictionary<K, V>;
    static constexpr bool supported = true;
    static constexpr bool hasReferences = FieldTraits<K>::hasReferences || FieldTraits<V>::hasReferences;
    static std::string Name() { return "dictionary<" + FieldTraits<K>::Name() + ", " + FieldTraits<V>::Name() + ">"; }

    static nlohmann::json Save(const D& d, FieldContext& ctx) {
        nlohmann::json keys = nlohmann::json::array(), values = nlohmann::json::array();
        for (auto& [k, v] : d) {
            keys.push_back(FieldTraits<K>::Save(k, ctx));
            values.push_back(FieldTraits<V>::Save(v, ctx));
        }
        return {{"keys", std::move(keys)}, {"values", std::move(values)}};
    }

    static bool Load(D& out, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
        if (!j.is_object()) {
            error = "expected {\"keys\": [...], \"values\": [...]}";
            return false;
        }
        auto k = j.find("keys");
        auto v = j.find("values");
        if (k == j.end() || v == j.end()) {
            ctx.Warn("a dictionary needs both \"keys\" and \"values\"; it is left as it was");
            return true;
        }
        std::vector<K> keys;
        std::vector<V> values;
        std::string inner;
        if (!FieldTraits<std::vector<K>>::Load(keys, *k, ctx, inner)) {
            error = detail::NestError(".keys", inner);
            return false;
        }
        if (!FieldTraits<std::vector<V>>::Load(values, *v, ctx, inner)) {
            error = detail::NestError(".values", inner);
            return false;
        }
        if (!out.Rebuild(keys, values)) {
            ctx.Warn("a dictionary has " + std::to_string(keys.size()) + " keys but " + std::to_string(values.size()) +
                     " values; it is left as it was");
        }
        return true;
    }

    static void Copy(const D& from, D& to, const ObjectRemap& remap) {
        if constexpr (!hasReferences) {
            to = from;
        } else {
            D d;
            for (auto& [k, v] : from) {
                K ck{};
                V cv{};
                FieldTraits<K>::Copy(k, ck, remap);
                FieldTraits<V>::Copy(v, cv, remap);
                d.Set(ck, std::move(cv));
            }
            to = std::move(d);
        }
    }
};

}  // namespace engine
