#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/frame/EngineSystem.h"
#include "engine/object/Handle.h"
#include "engine/object/Object.h"
#include "engine/physics/CollisionShape.h"
#include "engine/physics/Ray.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// Where a ray met a collider. The collider is a handle: a hit may be kept across frames.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Handle<Collider> collider;

    Transform* transform() const;
};

// Whether a query sees trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The 3-D physics of the running engine: a registry of the enabled colliders and bodies,
// trigger contacts, gravity on dynamic bodies, ray casts and overlap queries. Meant for a few
// hundred colliders. Each collider keeps its world shape and body until its transform (or
// the hierarchy, or a body) changes; trigger pairs are found by sort and sweep over the
// colliders that can be in a contact, so pairs with no trigger or no body are never tested.
//
// Fixed step (after the FixedUpdate hooks): dynamic rigid bodies fall and are pushed out of
// solid colliders, then trigger contacts are computed and reported.
//
// Trigger contacts. A pair of colliders is in contact while their shapes overlap (touching
// counts), at least one is a trigger, at least one belongs to a body (an enabled Rigidbody
// or CharacterController on its object or a parent), they are not of the same body and their
// layers collide. Each step, ended contacts first get OnTriggerExit, then new contacts get
// OnTriggerEnter and lasting ones OnTriggerStay (so Stay starts on the step after Enter).
// Each event goes to every enabled component of the first collider's object (with the other
// collider), then of the second's. A contact that stops qualifying while both colliders stay
// enabled (they separate, a layer pair is ignored, a body goes away) gets its Exit. A collider
// that is disabled, whose object is deactivated, or that is destroyed (also a deferred
// Destroy, from the call on) leaves its contacts silently: no Exit on either side. Enabled
// again while still overlapping, it gets a fresh Enter.
class Physics : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Physics;
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The running engine's physics (added to it on first use); a standalone one without an engine.
    static Physics& Instance();

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Layers 0..31; symmetric. Ignored pairs have no trigger contacts, controllers and bodies
    // pass through each other. Ray casts use their layer mask instead.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Nearest hit (ties: the collider enabled first). Colliders a ray starts inside are not hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, std::uint32_t layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                        std::uint32_t layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              std::uint32_t layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the sphere, in the order they were enabled. Valid within the frame.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                std::uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    void OnFixedStep() override;

    // For colliders, bodies and controllers.
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);
    // The object whose body moves this collider (nearest enabled Rigidbody or
    // CharacterController on it or a parent), or null for a static collider.
    static SceneObject* BodyOf(const Collider& collider);
    bool LayersCollide(int layer1, int layer2) const;
    // Changes whenever the body of some collider may have changed (a collider or body enabled,
    // disabled, destroyed, or an object reparented): the key of Collider::CachedBody.
    std::uint64_t bodyKey() const { return bodyChanges_ + Object::structureChanges(); }
    // Enabled, on an active object, and not being destroyed.
    static bool Participates(const Collider& collider);

    // A solid obstacle for a moving body: its collider and its world shape at the query.
    struct Solid {
        Collider* collider;
        CollisionShape shape;
    };
    // Enabled non-trigger colliders whose bounds meet `area`, outside `body`, on layers that
    // collide with `layer`. Shapes are taken now; the list is valid within the call.
    std::vector<Solid> SolidsIn(const Bounds& area, const SceneObject* body, int layer) const;
    // The same into `out` (cleared first), so a caller that keeps the vector allocates nothing.
    void SolidsIn(const Bounds& area, const SceneObject* body, int layer, std::vector<Solid>& out) const;

    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t triggerContactCount() const { return contacts_.size(); }
    // Dynamic bodies (enabled, not kinematic) awake and asleep.
    std::size_t awakeBodyCount() const;
    std::size_t sleepingBodyCount() const;

    // A dynamic body sleeps after this many steps in a row moving less than kSleepDistance with
    // a speed under kSleepSpeed.
    static constexpr int kStepsToSleep = 10;
    static constexpr float kSleepDistance = 1e-4f;
    static constexpr float kSleepSpeed = 1e-3f;

private:
    struct Contact {
        Handle<Collider> first;
        Handle<Collider> second;
        std::uint64_t key;
    };
    enum class TriggerEvent { Enter, Stay, Exit };

    bool HitsTriggers(QueryTriggerInteraction q) const;
    void StepBodies(float dt);
    // Wakes the sleeping bodies that were moved, or that a solid moving or changing met.
    void WakeTouchedBodies(std::uint64_t key);
    void StepTriggers();
    static void Send(TriggerEvent event, const Handle<Collider>& to, const Handle<Collider>& other);

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers_ = true;
    std::uint32_t ignoreMatrix_[32] = {};
    std::vector<Handle<Collider>> colliders_;
    std::vector<Handle<Rigidbody>> bodies_;
    std::vector<Contact> contacts_;
    std::vector<std::uint64_t> contactKeys_;  // sorted
    std::uint64_t bodyChanges_ = 0;
    // Body step scratch, kept to spare allocations.
    std::vector<Handle<Rigidbody>> stepBodies_;
    std::vector<Collider*> stepOwnColliders_;
    std::vector<CollisionShape> stepOwnShapes_;
    std::vector<Solid> stepSolids_;
    std::vector<Rigidbody*> stepSleepers_;
    // Trigger step scratch, kept to spare allocations.
    struct SweepEntry {
        Collider* collider;
        const CollisionShape* shape;
        Bounds bounds;
        SceneObject* body;
        float lo, hi;
        int layer;
        int id;
        std::uint32_t index;
        bool trigger;
    };
    struct Found {
        std::uint32_t first;
        std::uint32_t second;  // sweep_ indices, first registered earlier
    };
    struct Pending {
        TriggerEvent event;
        Handle<Collider> first;
        Handle<Collider> second;
    };
    std::vector<SweepEntry> sweep_;
    std::vector<std::uint32_t> sweepOrder_;
    std::vector<std::uint32_t> sweepActive_;          // with a body
    std::vector<std::uint32_t> sweepActiveTriggers_;  // triggers without a body
    std::vector<std::uint32_t> sweepActivePlain_;     // neither
    std::vector<std::uint32_t> sweepPlain_;
    std::vector<Found> sweepFound_;
    std::vector<Contact> sweepContacts_;
    std::vector<std::uint64_t> sweepContactKeys_;
    std::vector<Pending> sweepEvents_;
};

}  // namespace engine
