#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "core/LMonoSingleton.h"

namespace engine {
class Transform;
}

// The tutorial of the first restaurant: the switch, the two opening dialogues, and the guide
// line drawn on the floor from the player to whatever the player must reach next. The steps
// themselves are taken where they happen (boxes, placing, guests, cooking), each testing the
// switch and the restaurant; the tutorial keeps no progress of its own.
class NoviceController : public LMonoSingleton<NoviceController> {
public:
    static constexpr int kFirstDialogue = 101;
    static constexpr int kSecondDialogue = 102;

    // The tutorial is on; a new run starts with it on.
    bool isOpenNovice = true;

    // Opening dialogue runs so far.
    int checkNoviceCalls = 0;

    void Update() override;

    // The opening dialogues, unless more than 4 pieces stand in the first restaurant.
    void CheckNovice();
    // Draws the guide line to where the target stands now (a later move is not followed).
    void OpenLineGuide(engine::Transform* target);
    void CloseLineGuide();
    bool IsGuideLine() const { return _isGuideLine; }
    // The developer panel's switch: off also removes a line that shows.
    void SetOpenNovice(bool on);

    // Where the line leads, and the path drawn last (empty once closed).
    const glm::vec3& target() const { return _target; }
    const std::vector<glm::vec3>& drawnPath() const { return _drawnPath; }

private:
    void DrawPath();

    bool _isGuideLine = false;
    glm::vec3 _target{0.0f};
    std::vector<glm::vec3> _drawnPath;
    // What the drawn path was searched for: searched again only when an end or the mesh changed.
    bool _pathKnown = false;
    glm::vec3 _pathFrom{0.0f};
    glm::vec3 _pathTo{0.0f};
    const void* _pathMesh = nullptr;
    int _pathBuilds = -1;
};
