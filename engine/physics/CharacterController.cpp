/*
 * Moves a capsule through nearby solids in small pieces, pushing it out of what it overlaps after
 * each piece. Move gathers the solids once, fills a MoveState and hands it to Pass, which calls
 * PushOut; these two are const and change just that state. The transform is written once, after
 * the last pass, then the ground test sets isGrounded_, which decides whether the next Move may
 * step up. Receivers run at the end and may call Move again or destroy the controller.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/frame/Time.h"
#include "engine/object/ReceiverList.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<CharacterController>("CharacterController")
                              .Base<Collider>()
                              .Property<glm::vec3>("center", &CharacterController::center, &CharacterController::SetCenter)
                              .Property<float>("radius", &CharacterController::radius, &CharacterController::SetRadius)
                              .Property<float>("height", &CharacterController::height, &CharacterController::SetHeight)
                              .Property<float>("slopeLimit", &CharacterController::slopeLimit, &CharacterController::SetSlopeLimit)
                              .Property<float>("stepOffset", &CharacterController::stepOffset, &CharacterController::SetStepOffset)
                              .Property<float>("skinWidth", &CharacterController::skinWidth, &CharacterController::SetSkinWidth)
                              .Done();

// Overlaps shallower than this are left alone, so resting and sliding contacts do not
// flicker with float rounding.
constexpr float kSlop = 1e-5f;
// One iteration resolves one contact, the deepest, so a corner of two walls can take several. The
// limit ends the loop when solids push against each other, and some overlap can then remain.
constexpr int kPushIterations = 8;
// With radius 0.5 a piece is at most 0.25, so 256 pieces cover a pass of 64 units; a longer one
// gets longer pieces.
constexpr int kMaxPieces = 256;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

SceneObject* ControllerColliderHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* ControllerColliderHit::transform() const { return collider ? collider->transform() : nullptr; }

// Working data of one Move. The shape stays where the move began and pos carries the progress, so
// the transform is untouched while the passes run.
struct CharacterController::MoveState {
    // The lists are the controller's, kept from move to move to spare allocations.
    MoveState(std::vector<Physics::Solid>& s, std::vector<Bounds>& b, std::vector<Hit>& h)
        : solids(s), solidBounds(b), hits(h) {
        solids.clear();
        solidBounds.clear();
        hits.clear();
    }
    glm::vec3 origin{0.0f};
    glm::vec3 pos{0.0f};
    CollisionShape shape;  // at origin
    std::vector<Physics::Solid>& solids;
    std::vector<Bounds>& solidBounds;
    std::vector<Hit>& hits;
    CollisionFlags flags = CollisionFlags::None;
    // Sum of the piece lengths over the three passes, the step up and down included; pushes are
    // not added.
    float traveled = 0.0f;
    float maxPiece = 0.0f;
    float stepTop = 0.0f;  // edges up to this height can be stepped onto

    CollisionShape Current() const { return shape.Translated(pos - origin); }
};

CharacterController::CharacterController() = default;

void CharacterController::SetSlopeLimit(float degrees) {
    if (!std::isfinite(degrees) || degrees < 0.0f || degrees > 180.0f) {
        Log::Error("CharacterController: slopeLimit must be between 0 and 180 degrees; kept the old value", this);
        return;
    }
    slopeLimit_ = degrees;
}

// The base setter is not called, so isTrigger_ keeps its default of false.
void CharacterController::SetIsTrigger(bool trigger) {
    if (trigger) Log::Warning("CharacterController: a controller can't be a trigger", this);
}

CollisionShape CharacterController::WorldShape() const {
    const Transform* t = transform();
    const glm::vec3 s = AbsScale();
    const float radius = radius_ * std::max(s.x, s.z);
    const float half = std::max(0.0f, height_ * s.y * 0.5f - radius);
    const glm::vec3 c = t->TransformPoint(center_);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    return CollisionShape::Capsule(c - up * half, c + up * half, radius);
}

// Tells ground from ceiling and walls by normal and height together. bottom and top are the
// centres of the end spheres, not the tips: with centres at y 0.5 and 1.5, an upward normal counts
// as Below at a contact height of 0.5 or less, give or take the tolerance.
CollisionFlags CharacterController::Classify(const CollisionShape& shape, const ShapeContact& contact) const {
    const float bottom = std::min(shape.a().y, shape.b().y);
    const float top = std::max(shape.a().y, shape.b().y);
    if (contact.normal.y > 0.01f && contact.point.y <= bottom + 1e-4f) return CollisionFlags::Below;
    if (contact.normal.y < -0.01f && contact.point.y >= top - 1e-4f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

void CharacterController::PushOut(MoveState& st) const {
    // A unit normal's y is the cosine of the surface's slope: at 45 degrees the limit is 0.707,
    // and a flat floor has 1.
    const float walkable = std::cos(glm::radians(slopeLimit_));
    for (int iteration = 0; iteration < kPushIterations; ++iteration) {
        const CollisionShape shape = st.Current();
        const Bounds area = shape.bounds();
        int deepest = -1;
        ShapeContact contact;
        for (std::size_t i = 0; i < st.solids.size(); ++i) {
            if (!st.solidBounds[i].Intersects(area)) continue;
            const ShapeContact c = CollisionShape::Contact(shape, st.solids[i].shape);
            if (c.separation < -kSlop && (deepest < 0 || c.separation < contact.separation)) {
                deepest = static_cast<int>(i);
                contact = c;
            }
        }
        if (deepest < 0) return;
        const CollisionFlags side = Classify(shape, contact);
        const float depth = -contact.separation;
        const glm::vec3& n = contact.normal;
        // Horizontal length of the unit normal. A sideways push of (n.x, 0, n.z) * k gains k *
        // across * across along the normal, so k = depth / (across * across) clears the depth: 0.1
        // with normal (0.8, 0.6, 0) needs a push of 0.125.
        const float across = std::sqrt(n.x * n.x + n.z * n.z);
        // Ground holds the controller up instead of sliding it off: a surface no steeper than
        // slopeLimit, or an edge no higher than stepOffset above where the move started.
        bool ground = false;
        if (side == CollisionFlags::Below) {
            ground = contact.edge ? contact.point.y <= st.stepTop
                                  : contact.surfaceNormal.y > 0.01f && contact.surfaceNormal.y >= walkable;
        }
        // Under the controller but too steep or too high to stand on counts as a side.
        st.flags = st.flags | (side == CollisionFlags::Below && !ground ? CollisionFlags::Sides : side);
        if (ground) {
            const glm::vec3 foot = shape.a().y <= shape.b().y ? shape.a() : shape.b();
            const glm::vec3 off = foot - contact.point;
            const float flat2 = off.x * off.x + off.z * off.z;
            const float r = shape.radius();
            // At a horizontal offset of 0.3 and radius 0.5 the sphere centre must sit sqrt(0.25 -
            // 0.09) = 0.4 above the edge. Beyond the radius no such height exists and the root
            // would be of a negative number.
            if (contact.edge && flat2 < r * r) {
                // Lift the lower half-sphere until it just rests on the edge.
                st.pos.y += std::max(0.0f, contact.point.y + std::sqrt(r * r - flat2) - foot.y);
            } else {
                // Rising by h gains h * surfaceNormal.y along the normal, so a depth of 0.05 on a
                // 45 degree slope needs about 0.071. The floor of 0.1 limits the lift to ten times
                // the depth.
                st.pos.y += depth / std::max(contact.surfaceNormal.y, 0.1f);
            }
        } else if (n.y > 0.0f && across > 1e-4f) {
            // Too steep to stand on: a wall, so it can't be climbed by walking into it.
            st.pos += glm::vec3(n.x, 0.0f, n.z) * (depth / (across * across));
        } else {
            st.pos += n * depth;
        }
        Collider* collider = st.solids[static_cast<std::size_t>(deepest)].collider;
        // A collider already listed is not added again, so the report keeps the point and distance
        // of its first contact.
        const bool known = std::any_of(st.hits.begin(), st.hits.end(),
                                       [&](const Hit& h) { return h.collider.Get() == collider; });
        if (!known) st.hits.push_back({Handle<Collider>(collider), contact.point, contact.normal, st.traveled});
    }
}

void CharacterController::Pass(MoveState& st, const glm::vec3& delta) const {
    const float length = glm::length(delta);
    if (length <= 0.0f) return;
    // A length of 0.6 with maxPiece 0.25 gives 3 pieces of 0.2.
    const int pieces = std::clamp(static_cast<int>(std::ceil(length / st.maxPiece)), 1, kMaxPieces);
    const glm::vec3 piece = delta / static_cast<float>(pieces);
    const float pieceLength = length / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
        st.pos += piece;
        st.traveled += pieceLength;
        PushOut(st);
    }
}

// The early returns leave isGrounded_, flags_ and velocity_ as the last completed move set them.
CollisionFlags CharacterController::Move(const glm::vec3& motion) {
    if (!isActiveAndEnabled()) {
        Log::Warning("CharacterController: Move called on a controller that is not active and enabled", this);
        return CollisionFlags::None;
    }
    if (!Finite(motion)) {
        Log::Error("CharacterController: Move refused a non-finite motion", this);
        return CollisionFlags::None;
    }
    Transform* t = transform();
    MoveState st(moveSolids_, moveSolidBounds_, moveHits_);
    st.origin = st.pos = t->position();
    st.shape = WorldShape();
    // The floor keeps Pass from dividing by zero when the radius is 0.
    st.maxPiece = std::max(st.shape.radius() * 0.5f, 0.005f);
    st.stepTop = std::min(st.shape.a().y, st.shape.b().y) - st.shape.radius() + stepOffset_;

    // The box covers start, end, step height and ground probe. Solids are fetched once, so one
    // outside it does not take part in this move.
    const Bounds area = st.shape.bounds()
                            .Union(st.shape.Translated(motion).bounds())
                            .Expanded(skinWidth_ + stepOffset_ + 0.01f);
    Physics::Instance().SolidsIn(area, gameObject(), gameObject()->layer(), st.solids);
    st.solidBounds.reserve(st.solids.size());
    for (auto& s : st.solids) st.solidBounds.push_back(s.shape.bounds());

    const glm::vec3 horizontal(motion.x, 0.0f, motion.z);
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    const bool stepping = isGrounded_ && stepOffset_ > 0.0f && glm::length(horizontal) > 0.0f;
    const float stepUp = stepping ? stepOffset_ : 0.0f;

    Pass(st, {0.0f, rise + stepUp, 0.0f});
    // Height really gained for the step: if a ceiling stops the up pass after 0.1 of 0.3, the down
    // pass takes back 0.1, not 0.3.
    const float stepClimbed = std::clamp(st.pos.y - st.origin.y - rise, 0.0f, stepUp);
    Pass(st, horizontal);
    Pass(st, {0.0f, -(stepClimbed + fall), 0.0f});
    t->SetPosition(st.pos);

    bool grounded = false;
    const CollisionShape rest = st.Current();
    const Bounds finalArea = rest.bounds().Expanded(skinWidth_);
    for (std::size_t i = 0; i < st.solids.size() && !grounded; ++i) {
        if (!st.solidBounds[i].Intersects(finalArea)) continue;
        const ShapeContact c = CollisionShape::Contact(rest, st.solids[i].shape);
        // A gap up to skinWidth counts: 0.05 above a floor is grounded at the default 0.08.
        // slopeLimit plays no part here.
        grounded = c.separation <= skinWidth_ && Classify(rest, c) == CollisionFlags::Below;
    }
    isGrounded_ = grounded;
    flags_ = grounded ? st.flags | CollisionFlags::Below : st.flags;
    const float dt = Time::deltaTime();
    // Uses the distance covered, not the one asked for, so pushing straight into a wall gives
    // about zero.
    velocity_ = dt > 0.0f ? (st.pos - st.origin) / dt : glm::vec3(0.0f);

    // Callbacks last, with the controller in place: they may move, disable or destroy things.
    if (!st.hits.empty()) {
        // Copied now, since a receiver may destroy this controller or call Move and overwrite
        // flags_.
        const CollisionFlags result = flags_;
        Handle<CharacterController> self(this);
        const ReceiverList receivers(*gameObject());
        // Taken out while the receivers run: one of them may move this controller again.
        std::vector<Hit> hits;
        hits.swap(moveHits_);
        const float len = glm::length(motion);
        const glm::vec3 direction = len > 0.0f ? motion / len : glm::vec3(0.0f);
        for (const Hit& h : hits) {
            for (std::size_t r = 0; r < receivers.size(); ++r) {
                Collider* collider = h.collider.Get();
                // Checked again for each receiver, because the one before may have destroyed the
                // controller or the collider.
                if (!self || !collider) break;
                Component* c = receivers[r];
                if (!c || !c->isActiveAndEnabled()) continue;
                ControllerColliderHit hit;
                hit.controller = this;
                hit.collider = collider;
                hit.point = h.point;
                hit.normal = h.normal;
                hit.moveDirection = direction;
                hit.moveLength = h.moveLength;
                Component::Guard("OnControllerColliderHit", c, [&] { c->OnControllerColliderHit(hit); });
            }
            if (!self) break;
        }
        // Gives the emptied buffer back for reuse; members may be touched only while the
        // controller still exists.
        if (self) {
            hits.clear();
            moveHits_.swap(hits);
        }
        return result;
    }
    return flags_;
}

}  // namespace engine
