/*
 * Keeps a scene object's local position, rotation and scale, and derives its world pose from the
 * parent chain on demand. Setters store a local value, converting a world one through the parent
 * first, and end in MarkChanged, which takes a new version number and marks the subtree dirty. The
 * world matrix and rotation are cached, each with the world version it was computed for, and are
 * rebuilt when that version has moved on. Parent and child links live on the scene objects, to
 * which the hierarchy calls are passed on. Const readers write these caches without a lock, so
 * reads and writes belong on one thread.
 */
#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<Transform>("Transform").Done();

// Brings an angle into [0, 360): -30 becomes 330, and 725 becomes 5.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Keep exact 360 away (fmod of tiny negatives).
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. QuatToEuler takes its matrix apart on the strength of this
    // order, so the two must change together.
    return qy * qx * qz;
}

// Returns one of several equal triples, not always the one that was set: (100, 0, 0) comes back as
// about (80, 180, 180), because asin keeps x within 90 degrees of zero.
glm::vec3 Transform::QuatToEuler(const glm::quat& qIn) {
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row] in glm.
    const float sx = -m[2][1];
    float x, y, z;
    // Beyond this, x is within about 0.26 degrees of a right angle, and the terms atan2 needs
    // below shrink towards zero with cos x.
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // At x = 90 only y - z can be recovered, at x = -90 only y + z: (90, 50, 20) comes back as
        // (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkChanged();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkChanged();
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerToQuat(degrees);
    MarkChanged();
}

void Transform::MarkChanged() {
    // The shared counter makes this the largest version so far. With a parent at 5 and a child at
    // 9, moving the parent gives it 10, so the child's maximum changes too; a count per transform
    // would give 6 and stay hidden behind the 9.
    version_ = ++versionCounter_;
    worldDirty_ = true;
    // Always down to the children: a transform that takes another's place starts dirty with
    // children that may not be.
    if (const SceneObject* object = gameObject())
        for (const auto& child : object->children())
            if (Transform* t = child->transform()) t->MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    for (const auto& child : gameObject()->children())
        if (Transform* t = child->transform()) t->MarkWorldDirty();
}

std::uint64_t Transform::worldVersion() const {
    // Every collider asks each physics step: while nothing on the chain changed the answer stands.
    if (!worldDirty_) return worldVersion_;
    std::uint64_t v = version_;
    // The parent is settled before this flag is cleared, so a clean transform has no dirty
    // ancestor. MarkWorldDirty's early return depends on that.
    if (const Transform* p = parent()) v = std::max(v, p->worldVersion());
    worldVersion_ = v;
    worldDirty_ = false;
    return v;
}

const glm::mat4& Transform::WorldMatrix() const {
    // Positions are read far more often than they change (every guest, slot and collider asks
    // each frame): the product along the parent chain is kept until some transform on it moves.
    const std::uint64_t v = worldVersion();
    if (v != worldKey_) {
        // Scale applies first, then rotation, then translation.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                                glm::scale(glm::mat4(1.0f), localScale_);
        const Transform* p = parent();
        world_ = p ? p->WorldMatrix() * local : local;
        worldKey_ = v;
    }
    return world_;
}

const glm::quat& Transform::WorldRotation() const {
    const std::uint64_t v = worldVersion();
    // Has its own key because the matrix and the rotation are refreshed independently; sharing one
    // would make the first refresh hide that the other is stale.
    if (v != rotationKey_) {
        const Transform* p = parent();
        // Built from rotations alone, so scale never enters; normalizing stops rounding error from
        // growing down the chain.
        worldRotation_ = p ? glm::normalize(p->WorldRotation() * localRotation_) : localRotation_;
        rotationKey_ = v;
    }
    return worldRotation_;
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    if (Transform* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 is stored as 2.
    if (Transform* par = parent()) localPosition_ = par->InverseTransformPoint(p);
    else localPosition_ = p;
    MarkChanged();
}

glm::quat Transform::rotation() const { return WorldRotation(); }

void Transform::SetRotation(const glm::quat& q) {
    // World is parent times local, so the parent's inverse goes on the left: yaw 120 under a
    // parent at yaw 90 is stored as 30.
    if (Transform* p = parent()) localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
    else localRotation_ = glm::normalize(q);
    MarkChanged();
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::SetForward(const glm::vec3& direction) {
    // A direction shorter than about 1e-6 can't be normalized, so the rotation stays as it is.
    if (glm::dot(direction, direction) < 1e-12f) return;
    LookAt(position() + direction);
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector nearly parallel to the view gives no sideways axis. Looking straight down with
    // the default up, the dot product is -1 and z takes over.
    if (std::fabs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Forward is +z: the left-handed look rotation.
    SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) { LookAt(target.position(), worldUp); }

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled: at yaw 90, (0, 0, 1) moves one world unit along +x,
    // whatever the scale.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat r = EulerToQuat(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace) SetRotation(r * rotation());
    else SetLocalRotation(localRotation_ * r);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

// Null for a root and also before a scene object is attached; the world getters then return the
// local pose.
Transform* Transform::parent() const {
    SceneObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    gameObject()->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int index) const {
    SceneObject* c = gameObject()->GetChild(index);
    return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* c = gameObject()->FindChild(path);
    return c ? c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return gameObject()->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { gameObject()->SetSiblingIndex(index); }
void Transform::SetAsLastSibling() { gameObject()->SetAsLastSibling(); }
void Transform::SetAsFirstSibling() { gameObject()->SetAsFirstSibling(); }
Transform* Transform::root() const { return gameObject()->root()->transform(); }
bool Transform::IsChildOf(const Transform* ancestor) const {
    return ancestor && gameObject()->IsChildOf(ancestor->gameObject());
}

}  // namespace engine
