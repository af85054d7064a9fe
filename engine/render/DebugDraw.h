#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/frame/EngineSystem.h"

namespace engine {

// Debug lines in the world and an immediate overlay of texts on the screen, kept as data for
// tests and tools (nothing is drawn). What a frame draws becomes readable when the frame ends
// and stays so until the next frame ends: lines() and labels() answer the last finished frame.
// A line with a duration also shows in the frames that end within that many unscaled seconds.
// Without a running engine the calls do nothing.
class DebugDraw : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Debug;

    struct Line {
        glm::vec3 start{0.0f};
        glm::vec3 end{0.0f};
        glm::vec4 color{1.0f};
        float until = 0.0f;  // unscaled time it lasts to; 0 for this frame only
    };
    struct Label {
        std::string text;
        glm::vec2 screenPoint{0.0f};  // pixels from the lower left
        glm::vec4 color{1.0f};
    };
    // A named editor icon at a world point.
    struct Icon {
        glm::vec3 center{0.0f};
        std::string name;
    };

    static DebugDraw* Instance();
    static DebugDraw* Find();

    static void DrawLine(const glm::vec3& start, const glm::vec3& end, const glm::vec4& color = glm::vec4(1.0f),
                         float duration = 0.0f);
    static void DrawRay(const glm::vec3& start, const glm::vec3& direction, const glm::vec4& color = glm::vec4(1.0f),
                        float duration = 0.0f);
    // One text for this frame's overlay (a frame-rate readout).
    static void Text(std::string text, const glm::vec2& screenPoint, const glm::vec4& color = glm::vec4(1.0f));

    static void DrawIcon(const glm::vec3& center, std::string name);

    const std::vector<Line>& lines() const { return shownLines_; }
    const std::vector<Label>& labels() const { return shownLabels_; }
    const std::vector<Icon>& icons() const { return shownIcons_; }

    // The editor-line state (engine::Gizmos): the colour and the matrix lines are drawn with.
    glm::vec4 gizmoColor{1.0f};
    glm::mat4 gizmoMatrix{1.0f};

    void OnFrameEnd() override;

private:
    std::vector<Line> drawing_;
    std::vector<Line> timed_;
    std::vector<Label> labelling_;
    std::vector<Line> shownLines_;
    std::vector<Label> shownLabels_;
    std::vector<Icon> drawingIcons_;
    std::vector<Icon> shownIcons_;
};

}  // namespace engine
