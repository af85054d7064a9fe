#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

class CharacterController;

// Which sides of the controller touched something during a Move.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
inline bool HasFlag(CollisionFlags flags, CollisionFlags flag) { return (flags & flag) != CollisionFlags::None; }

// One solid collider a Move ran into. Pointers are valid during the callback only; keep a
// Handle to remember the collider.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};       // on the collider's surface
    glm::vec3 normal{0.0f};      // from the collider toward the controller
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;     // how far the Move had gone when it touched

    SceneObject* gameObject() const;
    Transform* transform() const;
};

// An upright capsule moved by code. Move slides it along solid colliders (not triggers, not
// its own object's or its children's colliders, only layers that collide with its own) and
// reports them to OnControllerColliderHit of the components of its object, after the move,
// once per collider. It is a collider itself (never a trigger): it enters triggers and ray
// casts hit it. The capsule ignores the object's rotation; its centre follows it.
//
// Move runs in three passes: up (the upward part of the motion, plus stepOffset when the
// controller was grounded and moves sideways), sideways (the horizontal part), down (the
// downward part, plus whatever of the step was climbed). Each pass goes in pieces of at most
// half the radius; after each piece the capsule is pushed out of every solid it overlaps.
// Ground (a surface no steeper than slopeLimit, or an edge at most stepOffset above the
// controller's feet at the start of the move) pushes straight up; anything else under the
// controller pushes sideways only (too steep to climb); the rest pushes along the contact
// normal. Pushing out of a wall keeps the motion along the wall. isGrounded (and the Below
// flag): after the move, a solid lies under the lower half-sphere within skinWidth; there is
// no ground plane. skinWidth is only that tolerance: the capsule is not kept off surfaces.
class CharacterController : public Collider {
public:
    CharacterController();

    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = CheckedLength(radius, radius_, "radius"); ShapeChanged(); }
    float height() const { return height_; }
    void SetHeight(float height) { height_ = CheckedLength(height, height_, "height"); ShapeChanged(); }
    // Degrees, 0..180.
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees);
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float offset) { stepOffset_ = CheckedLength(offset, stepOffset_, "stepOffset"); }
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float width) { skinWidth_ = CheckedLength(width, skinWidth_, "skinWidth"); }

    // A controller is never a trigger: refused with a warning.
    void SetIsTrigger(bool trigger) override;

    // Moves by `motion` (world units). A controller that is not active and enabled does not
    // move (warning); a non-finite motion is refused (error).
    CollisionFlags Move(const glm::vec3& motion);

    bool isGrounded() const { return isGrounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Displacement of the last Move over the frame's delta time.
    const glm::vec3& velocity() const { return velocity_; }

    CollisionShape WorldShape() const override;

private:
    struct Hit {
        Handle<Collider> collider;
        glm::vec3 point;
        glm::vec3 normal;
        float moveLength;
    };
    struct MoveState;
    void Pass(MoveState& state, const glm::vec3& delta) const;
    void PushOut(MoveState& state) const;
    CollisionFlags Classify(const CollisionShape& shape, const ShapeContact& contact) const;

    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    bool isGrounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
    // A move's lists, kept between moves.
    std::vector<Physics::Solid> moveSolids_;
    std::vector<Bounds> moveSolidBounds_;
    std::vector<Hit> moveHits_;
};

}  // namespace engine
