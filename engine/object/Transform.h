#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/Component.h"

namespace engine {

// Position, rotation and scale of a scene object, relative to its parent.
// Conventions: y is up, forward is +z, rotations are quaternions; Euler angles are in
// degrees and apply z, then x, then y (so yaw about y is outermost).
class Transform : public Component {
public:
    bool WantsFrameHooks() const override { return false; }

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale, ignoring shear.
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void SetForward(const glm::vec3& direction);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});
    void LookAt(const Transform& target, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});
    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    // Hierarchy, as on the scene object.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;

    // What a copy keeps when it is placed under a new parent without keeping its world pose: a
    // plain transform its local pose (nothing to carry over), a UI rect its anchored position.
    virtual glm::vec3 placementToKeep() const { return glm::vec3(0.0f); }
    virtual void RestorePlacement(const glm::vec3&) {}

    // Changes whenever this transform's world pose may have changed (its own or a parent's
    // local pose, or its place in the hierarchy); caches of world-space data compare it. O(1)
    // while nothing on the parent chain changed since the last call.
    std::uint64_t worldVersion() const;
    // Called on every local change, on reparenting and when the transform takes another's place:
    // marks this transform and its subtree for a new world version.
    void MarkChanged();

    // Euler conversions used by the transform (degrees, z-x-y order).
    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    // The world matrix and rotation, kept until this transform's world version moves on.
    const glm::mat4& WorldMatrix() const;
    const glm::quat& WorldRotation() const;
    // Marks the subtree; stops where a transform is marked already (its subtree is, too).
    void MarkWorldDirty();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // From one counter for all transforms, so the largest along a parent chain is new after
    // any change on that chain.
    std::uint64_t version_ = ++versionCounter_;
    static inline std::uint64_t versionCounter_ = 0;
    // worldVersion() as last found, valid while worldDirty_ is clear. A change marks the changed
    // transform's subtree dirty (a dirty transform's descendants are all dirty), so a moving
    // object costs nothing to transforms elsewhere.
    mutable std::uint64_t worldVersion_ = 0;
    mutable bool worldDirty_ = true;
    // Versions start at 1: a fresh transform computes its matrix and rotation on first use.
    mutable std::uint64_t worldKey_ = 0;
    mutable std::uint64_t rotationKey_ = 0;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
