#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// One underline under a laid-out line of text: its colour, its anchor point in the text's local
// space (z = 0), its length and thickness, and the pivot of its image.
struct UnderlineProperty {
    glm::vec4 _color{1.0f};
    glm::vec3 _position{0.0f};
    float _width = 0.0f;
    float _height = 0.0f;
    glm::vec2 _privot{0.0f};
};
