#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

// A map that keeps its keys in the order they were first added. The save files, the remote
// configuration and the tables are read in their own order, and that order decides which rule
// runs first, which restaurant is found first and in which order float bonuses are summed.
// Replacing a value keeps its place; erasing closes the gap. Lookups are linear: the maps of
// the game hold a handful to a few hundred entries.
template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& entry : entries) insert_or_assign(entry.first, entry.second);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    template <class Q>
    iterator find(const Q& key) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    template <class Q>
    const_iterator find(const Q& key) const {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    template <class Q>
    bool contains(const Q& key) const {
        return find(key) != end();
    }
    // The value under the key, or null.
    template <class Q>
    V* get(const Q& key) {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    template <class Q>
    const V* get(const Q& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    const V& at(const K& key) const {
        if (const V* v = get(key)) return *v;
        throw std::out_of_range("OrderedMap::at: no such key");
    }

    // The value under the key, added at the end with its default when missing.
    V& operator[](const K& key) {
        if (V* v = get(key)) return *v;
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    // Replaces the value in its place, or adds the entry at the end.
    V& insert_or_assign(const K& key, V value) {
        if (V* v = get(key)) {
            *v = std::move(value);
            return *v;
        }
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }
    // True when an entry was removed.
    template <class Q>
    bool erase(const Q& key) {
        auto it = find(key);
        if (it == end()) return false;
        entries_.erase(it);
        return true;
    }

    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<value_type> entries_;
};
