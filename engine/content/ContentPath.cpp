/*
 * Turns content text paths into clean file paths and into objects in a tree, and names objects
 * with paths that lead back to them. Find and FindBelow cut a path with Split, then walk down one
 * segment at a time through Pick. PathOf goes the other way, climbing to a root and asking Segment
 * for each name. Both directions must agree on the "[n]" rule, so a change to Pick needs a
 * matching one in Segment.
 */
#include "engine/content/ContentPath.h"

#include <charconv>

#include "engine/object/SceneObject.h"

namespace engine {

namespace {

// The parts are views into the caller's text and live no longer than it does. "a//b" gives "a", ""
// and "b", while "a/" gives just "a", since the loop ends once nothing is left after the slash.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// "Seat[2]" -> ("Seat", 2); false when the segment has no index.
bool SplitIndex(std::string_view segment, std::string_view& name, int& index) {
    // The shortest indexed segment has four characters, such as "A[0]".
    if (segment.size() < 4 || segment.back() != ']') return false;
    const auto open = segment.rfind('[');
    if (open == std::string_view::npos || open == 0) return false;
    const char* first = segment.data() + open + 1;
    const char* last = segment.data() + segment.size() - 1;
    if (first == last) return false;
    auto r = std::from_chars(first, last, index);
    // from_chars stops at the first character that is no digit, so "Seat[2x]" is caught by the end
    // check. It does read a minus sign, hence the test for a negative index.
    if (r.ec != std::errc() || r.ptr != last || index < 0) return false;
    name = segment.substr(0, open);
    return true;
}

// An exact name is looked for in the whole list before any index is read, so an object really
// called "Seat[1]" wins over the second "Seat".
template <class List, class Get>
SceneObject* Pick(const List& list, std::string_view segment, Get get) {
    for (auto& item : list)
        if (SceneObject* o = get(item); o->name() == segment) return o;
    std::string_view name;
    int index = 0;
    if (!SplitIndex(segment, name, index)) return nullptr;
    // The index counts down on name matches alone, as && skips the decrement for other names:
    // "Seat[2]" passes two objects called "Seat" and returns the third.
    for (auto& item : list)
        if (SceneObject* o = get(item); o->name() == name && index-- == 0) return o;
    return nullptr;
}

SceneObject* Descend(SceneObject* cur, const std::vector<std::string_view>& parts, std::size_t from) {
    for (std::size_t i = from; cur && i < parts.size(); ++i)
        cur = Pick(cur->children(), parts[i], [](auto& c) { return c.get(); });
    return cur;
}

}  // namespace

bool ContentPath::Normalize(std::string_view path, std::string& out, std::string& error) {
    // The path must not be a view of out itself, which is emptied here. A refusal midway, as for
    // "a/../b", leaves "a" in out, so use it only when the result is true.
    out.clear();
    if (path.empty()) {
        error = "empty content path";
        return false;
    }
    if (path.find('\\') != std::string_view::npos) {
        error = "content path \"" + std::string(path) + "\" must use '/'";
        return false;
    }
    if (path.front() == '/') {
        error = "content path \"" + std::string(path) + "\" must be relative to the content root";
        return false;
    }
    for (auto part : Split(path)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            error = "content path \"" + std::string(path) + "\" leaves the content root";
            return false;
        }
        if (!out.empty()) out += '/';
        out += part;
    }
    // Paths made of nothing but dots and slashes, such as "./.", end up here.
    if (out.empty()) {
        error = "content path \"" + std::string(path) + "\" names no file";
        return false;
    }
    return true;
}

SceneObject* ContentPath::Find(const std::vector<SceneObject*>& roots, std::string_view path) {
    const auto parts = Split(path);
    if (parts.empty()) return nullptr;
    SceneObject* root = Pick(roots, parts[0], [](SceneObject* o) { return o; });
    return Descend(root, parts, 1);
}

SceneObject* ContentPath::FindBelow(SceneObject* from, std::string_view path) {
    if (path == ".") return from;
    const auto parts = Split(path);
    if (parts.empty()) return nullptr;
    return Descend(from, parts, 0);
}

// The first object of a name gets the plain name, the third "Seat" gets "Seat[2]". When a sibling
// is literally called that, the result is empty, because Pick would return that sibling instead.
std::string ContentPath::Segment(const SceneObject& object, const std::vector<const SceneObject*>& siblings) {
    int before = 0;
    bool exactClash = false;
    for (const SceneObject* s : siblings) {
        if (s == &object) break;
        if (s->name() == object.name()) ++before;
    }
    if (before == 0) return object.name();
    const std::string indexed = object.name() + "[" + std::to_string(before) + "]";
    for (const SceneObject* s : siblings) exactClash = exactClash || s->name() == indexed;
    return exactClash ? std::string() : indexed;
}

std::string ContentPath::PathOf(const SceneObject& object, const std::vector<SceneObject*>& roots) {
    const std::vector<const SceneObject*> rootList(roots.begin(), roots.end());
    auto isRoot = [&](const SceneObject* o) {
        for (const SceneObject* r : rootList)
            if (r == o) return true;
        return false;
    };
    // Up to one of the roots (which may have a parent of its own, outside the file).
    std::vector<const SceneObject*> chain;
    const SceneObject* o = &object;
    // Ends on the nearest root, or on null when the climb runs out of parents, which means the
    // object is under none of the roots.
    for (; o && !isRoot(o); o = o->parent()) chain.push_back(o);
    if (!o) return {};
    chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        o = *it;
        std::vector<const SceneObject*> siblings;
        // A root is numbered among the roots and not among its parent's children, to match how
        // Find reads the first segment.
        if (it != chain.rbegin()) {
            for (auto& c : o->parent()->children()) siblings.push_back(c.get());
        } else {
            siblings = rootList;
        }
        const std::string segment = Segment(*o, siblings);
        // Split would cut a name with '/' in two, so no path could lead back to it. One such name
        // anywhere in the chain makes the whole path empty.
        if (segment.empty() || o->name().find('/') != std::string::npos) return {};
        if (!path.empty()) path += '/';
        path += segment;
    }
    return path;
}

}  // namespace engine
