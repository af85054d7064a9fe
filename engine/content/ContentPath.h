#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// Paths of content: content paths name files under the content root ("prefabs/Guest.json"),
// object paths name objects inside one file ("Root/Chair/Seat": the first segment is a root
// object's name, then child names). "Seat[1]" is the second sibling called "Seat" (counting
// from 0), unless a sibling is called "Seat[1]" itself; names with '/' can't be named.
class ContentPath {
public:
    // Relative, '/'-separated and inside the root: "prefabs/./A.json" reads as "prefabs/A.json";
    // absolute paths, "..", backslashes and empty paths are refused.
    static bool Normalize(std::string_view path, std::string& out, std::string& error);

    // The object at an object path among `roots`; null when there is none.
    static SceneObject* Find(const std::vector<SceneObject*>& roots, std::string_view path);
    // The object at a path below `from` ("a/b"); "." is `from` itself.
    static SceneObject* FindBelow(SceneObject* from, std::string_view path);

    // The segment that names `object` among `siblings` (which hold it).
    static std::string Segment(const SceneObject& object, const std::vector<const SceneObject*>& siblings);
    // The object path of `object` under one of `roots`; empty when it is under none of them.
    static std::string PathOf(const SceneObject& object, const std::vector<SceneObject*>& roots);
};

}  // namespace engine
