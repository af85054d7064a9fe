#pragma once

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// Editor lines: drawn in the current colour through the current matrix into the frame's debug
// lines (DebugDraw), and named icons. The colour and matrix are the running engine's; without
// one the calls do nothing and the state reads as white and identity.
class Gizmos {
public:
    static glm::vec4 color();
    static void SetColor(const glm::vec4& color);
    static glm::mat4 matrix();
    static void SetMatrix(const glm::mat4& matrix);

    static void DrawLine(const glm::vec3& from, const glm::vec3& to);
    static void DrawIcon(const glm::vec3& center, std::string name);
};

}  // namespace engine
