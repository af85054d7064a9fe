/*
 * Keeps the lists of colliders and bodies, moves the bodies, reports trigger contacts and answers
 * ray and sphere queries. The queries, the body step and the trigger pass all walk the same
 * collider list in registration order and skip what Participates refuses. A fixed step first wakes
 * disturbed sleepers, then moves each awake body in short pieces and pushes it out of solids, and
 * last looks for trigger contacts at the new positions. Comparing those contacts with the previous
 * step's list decides between Enter, Stay and Exit, so that list and its sorted keys must change
 * together.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/ReceiverList.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Overlaps no deeper than this are left alone, so rounding at a touching surface does not count as
// a hit.
constexpr float kSlop = 1e-5f;
// Push-outs per piece of movement; one push can drive the body into another solid, so the test is
// repeated.
constexpr int kBodyPushIterations = 4;
// Caps the cost of a fast body. With pieces of 0.005 the cap is reached at 0.32 units a step;
// beyond that the pieces grow longer instead of more numerous.
constexpr int kMaxBodyPieces = 64;

// Layers outside 0..31 count as the default layer.
int LayerIndex(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

// With mask 0b101, layer 2 passes and layer 1 does not; layer 40 is looked up as bit 0 and passes.
bool InMask(std::uint32_t mask, int layer) { return ((mask >> LayerIndex(layer)) & 1u) != 0; }

// The same key for both orders of a pair: ids 7 and 3, or 3 and 7, both give 3 in the high half
// and 7 in the low half. Contacts can thus be matched between steps whichever collider comes
// first.
std::uint64_t PairKey(int id1, int id2) {
    const auto lo = static_cast<std::uint32_t>(std::min(id1, id2));
    const auto hi = static_cast<std::uint32_t>(std::max(id1, id2));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

bool ValidRay(const Ray& ray, float maxDistance, const char* what) {
    // The squared length is 1 for a unit direction and 0 for a zero one, so 0.5 tells them apart
    // with room for rounding.
    const glm::vec3& d = ray.direction;
    const glm::vec3& o = ray.origin;
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || !std::isfinite(d.x) ||
        !std::isfinite(d.y) || !std::isfinite(d.z) || glm::dot(d, d) < 0.5f) {
        Log::Error(std::string("Physics.") + what + ": the ray needs a finite origin and a non-zero direction");
        return false;
    }
    // NaN needs its own test because NaN < 0 is false. Infinity passes and means no limit.
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Error(std::string("Physics.") + what + ": maxDistance must be >= 0");
        return false;
    }
    return true;
}

}  // namespace

// Null once the collider's handle no longer resolves, so a stored hit can outlive its collider.
Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

Physics::Physics() = default;

// Uses the engine's system, adding it on first use. With no engine a static instance serves
// instead; settings made on that one are not carried over to an engine created later.
Physics& Physics::Instance() {
    if (Engine* engine = Engine::Get()) {
        if (auto* physics = engine->GetSystem<Physics>()) return *physics;
        return *engine->AddSystem<Physics>();
    }
    static Physics standalone;
    return standalone;
}

glm::vec3 Physics::gravity() { return Instance().gravity_; }

// A bad value is refused as a whole, since one NaN component would spread into the velocity and
// position of each body using gravity.
void Physics::SetGravity(const glm::vec3& g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::Error("Physics: gravity must be finite; kept the old value");
        return;
    }
    Instance().gravity_ = g;
}

bool Physics::queriesHitTriggers() { return Instance().queriesHitTriggers_; }
void Physics::SetQueriesHitTriggers(bool hit) { Instance().queriesHitTriggers_ = hit; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(layer1) + " and " +
                   std::to_string(layer2));
        return;
    }
    // The matrix is kept symmetric so that LayersCollide needs to read one row only. Ignoring
    // layers 3 and 5 sets bit 5 in row 3 and bit 3 in row 5; for two equal layers both lines touch
    // the same bit.
    auto& m = Instance().ignoreMatrix_;
    const std::uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        m[layer1] |= bit2;
        m[layer2] |= bit1;
    } else {
        m[layer1] &= ~bit2;
        m[layer2] &= ~bit1;
    }
}

// Unlike the setter this does not reject layers outside 0..31: LayersCollide reads them as layer
// 0.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return !Instance().LayersCollide(layer1, layer2);
}

bool Physics::LayersCollide(int layer1, int layer2) const {
    return ((ignoreMatrix_[LayerIndex(layer1)] >> LayerIndex(layer2)) & 1u) == 0;
}

// An explicit choice by the caller wins; any other value falls back to the global setting.
bool Physics::HitsTriggers(QueryTriggerInteraction q) const {
    if (q == QueryTriggerInteraction::Collide) return true;
    if (q == QueryTriggerInteraction::Ignore) return false;
    return queriesHitTriggers_;
}

// The gate for queries, movement and trigger events: the collider must be active, and neither it
// nor an object above it may be on the way to destruction.
bool Physics::Participates(const Collider& collider) {
    if (!collider.isActiveAndEnabled() || collider.IsDestroying()) return false;
    // Asked of every collider each step: the walk up the chain is done again only after some
    // destroy request or reparenting (both move structureChanges on).
    const std::uint64_t key = Object::structureChanges() + 1;
    // Only the walk up the parents is cached. The collider's own state was tested above on every
    // call, because enabling or disabling it need not move the counter.
    if (collider.liveChainKey_ == key) return true;
    for (const SceneObject* o = collider.gameObject(); o; o = o->parent())
        if (o->IsDestroying()) return false;
    // Only success is stored, so a collider under a dying parent walks the chain again each time
    // it is asked about.
    collider.liveChainKey_ = key;
    return true;
}

// The nearest object, starting with the collider's own, that has an active Rigidbody or
// CharacterController. A disabled one is passed over, so the collider then belongs to a body
// further up, or to none.
SceneObject* Physics::BodyOf(const Collider& collider) {
    for (SceneObject* o = collider.gameObject(); o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (c->IsDestroying() || !c->isActiveAndEnabled()) continue;
            if (ComponentCast<Rigidbody>(c.get()) || ComponentCast<CharacterController>(c.get())) return o;
        }
    }
    return nullptr;
}

// Registering twice keeps the first place in the list. That place matters: it settles ray ties and
// the order of trigger events.
void Physics::Register(Collider* collider) {
    Handle<Collider> h(collider);
    if (std::find(colliders_.begin(), colliders_.end(), h) == colliders_.end()) colliders_.push_back(h);
    ++bodyChanges_;
}

void Physics::Unregister(Collider* collider) {
    Handle<Collider> h(collider);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), h), colliders_.end());
    ++bodyChanges_;
    // Its contacts end without an Exit.
    auto gone = [&](const Contact& c) { return c.first == h || c.second == h; };
    // The keys must go along with the contacts. A key left behind would make the pair report Stay
    // instead of Enter if the collider came back and touched again. contactKeys_ is sorted, which
    // allows the binary search, and erasing one key keeps it so.
    for (auto& c : contacts_) {
        if (!gone(c)) continue;
        auto at = std::lower_bound(contactKeys_.begin(), contactKeys_.end(), c.key);
        if (at != contactKeys_.end() && *at == c.key) contactKeys_.erase(at);
    }
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), gone), contacts_.end());
}

void Physics::Register(Rigidbody* body) {
    Handle<Rigidbody> h(body);
    if (std::find(bodies_.begin(), bodies_.end(), h) == bodies_.end()) bodies_.push_back(h);
    ++bodyChanges_;
}

void Physics::Unregister(Rigidbody* body) {
    Handle<Rigidbody> h(body);
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), h), bodies_.end());
    ++bodyChanges_;
}

std::vector<Physics::Solid> Physics::SolidsIn(const Bounds& area, const SceneObject* body, int layer) const {
    std::vector<Solid> out;
    SolidsIn(area, body, layer, out);
    return out;
}

// Collects the solid colliders whose bounds meet the area, leaving out triggers, ignored layers
// and the body's own colliders. A null body leaves out none on that last ground. The previous
// content of out is dropped, so callers can reuse one buffer.
void Physics::SolidsIn(const Bounds& area, const SceneObject* body, int layer, std::vector<Solid>& out) const {
    out.clear();
    const std::uint64_t key = bodyKey();
    for (auto& h : colliders_) {
        Collider* c = h.Get();
        if (!c || c->isTrigger() || !Participates(*c)) continue;
        if (!LayersCollide(layer, c->gameObject()->layer())) continue;
        if (!c->CachedBounds().Intersects(area)) continue;
        if (body && c->CachedBody(key) == body) continue;
        out.push_back({c, c->CachedShape()});
    }
}

// Kinematic bodies are counted neither here nor as sleeping, so the two counts need not add up to
// the number of bodies.
std::size_t Physics::awakeBodyCount() const {
    std::size_t n = 0;
    for (auto& h : bodies_)
        if (const Rigidbody* rb = h.Get(); rb && !rb->isKinematic() && !rb->IsSleeping()) ++n;
    return n;
}

std::size_t Physics::sleepingBodyCount() const {
    std::size_t n = 0;
    for (auto& h : bodies_)
        if (const Rigidbody* rb = h.Get(); rb && !rb->isKinematic() && rb->IsSleeping()) ++n;
    return n;
}

// Finds the nearest hit in one pass over the colliders. When nothing is hit, the hit argument is
// left as it was.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    if (!ValidRay(ray, maxDistance, "Raycast")) return false;
    Physics& p = Instance();
    const bool hitTriggers = p.HitsTriggers(triggers);
    bool found = false;
    // Shrinks with each accepted hit, so later shapes are only searched up to the nearest hit so
    // far. A first hit exactly at maxDistance still counts, because the tie rule below applies
    // only after something was found.
    float best = maxDistance;
    for (auto& h : p.colliders_) {
        Collider* c = h.Get();
        if (!c || !Participates(*c)) continue;
        if (c->isTrigger() && !hitTriggers) continue;
        if (!InMask(layerMask, c->gameObject()->layer())) continue;
        float distance = 0.0f;
        glm::vec3 normal(0.0f);
        if (!c->CachedShape().Raycast(ray.origin, ray.direction, best, distance, normal)) continue;
        // Strictly nearer only: on a tie the collider enabled first keeps the hit.
        if (found && distance >= best) continue;
        found = true;
        best = distance;
        hit.distance = distance;
        hit.point = ray.GetPoint(distance);
        hit.normal = normal;
        hit.collider = c;
    }
    return found;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (!ValidRay(ray, maxDistance, "RaycastAll")) return hits;
    Physics& p = Instance();
    const bool hitTriggers = p.HitsTriggers(triggers);
    for (auto& h : p.colliders_) {
        Collider* c = h.Get();
        if (!c || !Participates(*c)) continue;
        if (c->isTrigger() && !hitTriggers) continue;
        if (!InMask(layerMask, c->gameObject()->layer())) continue;
        RaycastHit hit;
        if (c->Raycast(ray, hit, maxDistance)) hits.push_back(hit);
    }
    // Stable, so hits at equal distance stay in registration order, in line with the tie rule of
    // Raycast.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) || !std::isfinite(radius) ||
        radius < 0.0f) {
        Log::Error("Physics.OverlapSphere: needs a finite centre and a finite radius >= 0");
        return out;
    }
    Physics& p = Instance();
    const bool hitTriggers = p.HitsTriggers(triggers);
    const CollisionShape sphere = CollisionShape::Sphere(center, radius);
    for (auto& h : p.colliders_) {
        Collider* c = h.Get();
        if (!c || !Participates(*c)) continue;
        if (c->isTrigger() && !hitTriggers) continue;
        if (!InMask(layerMask, c->gameObject()->layer())) continue;
        // Touching counts here, and the results come in registration order, not by distance.
        if (CollisionShape::Overlaps(c->CachedShape(), sphere)) out.push_back(c);
    }
    return out;
}

void Physics::OnFixedStep() {
    // Bodies move first, so the trigger pass sees where they ended up in this step and not where
    // they began.
    StepBodies(Time::fixedDeltaTime());
    StepTriggers();
}

// Wakes sleepers in two passes: first those that were themselves disturbed, then those near a
// solid that moved or changed shape. The bodies still asleep after the first pass are the only
// ones the second has to test.
void Physics::WakeTouchedBodies(std::uint64_t key) {
    std::vector<Rigidbody*>& sleepers = stepSleepers_;
    sleepers.clear();
    bool dynamic = false;
    for (auto& bh : bodies_) {
        Rigidbody* rb = bh.Get();
        if (!rb || rb->isKinematic()) continue;
        dynamic = true;
        if (!rb->sleeping_) continue;
        // Placed by code (or under a parent that moved), or a collider or body came or went.
        if (rb->restBodyKey_ != key || rb->transform()->worldVersion() != rb->restVersion_)
            rb->WakeUp();
        else
            sleepers.push_back(rb);
    }
    // Only while there are dynamic bodies: the watch of the solids is then kept up every step, so
    // what it sees moving moved since the last step.
    if (!dynamic) return;
    for (auto& h : colliders_) {
        Collider* c = h.Get();
        if (!c || c->isTrigger() || !Participates(*c)) continue;
        const std::uint64_t version = c->transform()->worldVersion();
        if (version == c->watchedVersion_ && c->shapeChanges_ == c->watchedShape_) continue;
        // A watched version of 0 means this collider has not been watched yet, so its stored
        // bounds say nothing about where it was.
        const bool seen = c->watchedVersion_ != 0;
        const Bounds before = c->watchedBounds_;
        const Bounds& now = c->CachedBounds();
        c->watchedVersion_ = version;
        c->watchedShape_ = c->shapeChanges_;
        c->watchedBounds_ = now;
        // Both the old and the new bounds are tested: the new ones catch a solid arriving, the old
        // ones a support pulled away from under the sleeper. An earlier collider in this loop may
        // have woken the body already, hence the test of sleeping_.
        for (Rigidbody* rb : sleepers)
            if (rb->sleeping_ && (now.Intersects(rb->restArea_) || (seen && before.Intersects(rb->restArea_))))
                rb->WakeUp();
    }
}

// Bodies are stepped one after another. To the one being moved, the colliders of other bodies are
// solids that do not give way: only its own position and velocity change.
void Physics::StepBodies(float dt) {
    const std::uint64_t key = bodyKey();
    WakeTouchedBodies(key);
    std::vector<Handle<Rigidbody>>& bodies = stepBodies_;
    // Loops over a copy of the handles, so a change to bodies_ on the way does not upset the
    // iteration.
    bodies.assign(bodies_.begin(), bodies_.end());
    for (auto& bh : bodies) {
        Rigidbody* rb = bh.Get();
        if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic() || rb->IsDestroying() || rb->sleeping_) continue;
        SceneObject* object = rb->gameObject();
        glm::vec3 v = rb->velocity();
        // Velocity is updated before the move, so gravity already acts on this step's path. With
        // gravity -10 and dt 0.02 a body at rest gets speed -0.2 and moves -0.004.
        if (rb->useGravity()) v += gravity_ * dt;
        const glm::vec3 delta = v * dt;

        std::vector<Collider*>& ownColliders = stepOwnColliders_;
        std::vector<CollisionShape>& own = stepOwnShapes_;
        ownColliders.clear();
        own.clear();
        // The thinnest half extent or radius among the body's colliders; it sets how far the body
        // may move between overlap tests.
        float smallest = std::numeric_limits<float>::max();
        for (auto& h : colliders_) {
            Collider* c = h.Get();
            if (!c || c->isTrigger() || !Participates(*c) || c->CachedBody(key) != object) continue;
            ownColliders.push_back(c);
            own.push_back(c->CachedShape());
            const CollisionShape& s = own.back();
            const glm::vec3& he = s.halfExtents();
            smallest = std::min(smallest, s.kind() == CollisionShape::Kind::Box ? std::min({he.x, he.y, he.z})
                                                                                 : s.radius());
        }

        glm::vec3 offset(0.0f);
        // A body without solid colliders has nothing to test, so it takes the whole move
        // unhindered.
        if (own.empty()) {
            offset = delta;
        } else {
            Bounds area = own.front().bounds();
            // Covers the start and the end of the move, so the solids are gathered once and reused
            // for all the pieces.
            for (auto& s : own) area = area.Union(s.bounds()).Union(s.Translated(delta).bounds());
            std::vector<Solid>& solids = stepSolids_;
            SolidsIn(area.Expanded(0.01f), object, object->layer(), solids);
            // A smallest size of 0.5 allows pieces of 0.25, so a move of 1.1 is cut into ceil(4.4)
            // = 5 pieces of 0.22. The lower limit of 0.005 keeps a very thin shape from asking for
            // endless pieces, and also avoids a division by zero.
            const float maxPiece = std::max(smallest * 0.5f, 0.005f);
            const float length = glm::length(delta);
            // At least one piece even for a zero move, so a body standing still is still pushed
            // out of whatever overlaps it.
            const int pieces = std::clamp(static_cast<int>(std::ceil(length / maxPiece)), 1, kMaxBodyPieces);
            const glm::vec3 piece = delta / static_cast<float>(pieces);
            for (int i = 0; i < pieces; ++i) {
                offset += piece;
                for (int it = 0; it < kBodyPushIterations; ++it) {
                    // Only the deepest overlap is resolved in each round; everything is then
                    // tested again from the new offset, since that push may have cured or caused
                    // others.
                    ShapeContact deepest;
                    bool any = false;
                    for (auto& s : own) {
                        const CollisionShape moved = s.Translated(offset);
                        for (auto& solid : solids) {
                            const ShapeContact c = CollisionShape::Contact(moved, solid.shape);
                            if (c.separation < -kSlop && (!any || c.separation < deepest.separation)) {
                                deepest = c;
                                any = true;
                            }
                        }
                    }
                    if (!any) break;
                    // The normal points from the solid to the body and the separation is negative
                    // here: -0.03 with an upward normal lifts the body by 0.03.
                    offset += deepest.normal * -deepest.separation;
                    // Takes away only the part of the velocity that runs into the surface.
                    // Velocity (2, -3, 0) against normal (0, 1, 0) gives into = -3 and leaves (2,
                    // 0, 0), so the body slides and does not bounce. The remaining pieces keep
                    // their planned length and are pushed out again where needed.
                    const float into = glm::dot(v, deepest.normal);
                    if (into < 0.0f) v -= deepest.normal * into;
                }
            }
        }
        // A resting body's step is rounding (pushed back out of what it stands on): it is not
        // written, so bodies resting side by side do not wake each other for ever.
        Transform* t = rb->transform();
        rb->velocity_ = v;
        // Either a real move or remaining speed keeps the body awake and restarts the count, so
        // only consecutive still steps lead to sleep. A body slowing down at the top of a throw
        // soon gains speed again and stays awake.
        if (glm::length(offset) > kSleepDistance || glm::length(v) > kSleepSpeed) {
            t->SetPosition(t->position() + offset);
            rb->stillSteps_ = 0;
            continue;
        }
        // Still for long enough: asleep, watched from where it rests.
        if (++rb->stillSteps_ < kStepsToSleep) continue;
        rb->sleeping_ = true;
        rb->velocity_ = glm::vec3(0.0f);
        rb->restVersion_ = t->worldVersion();
        rb->restBodyKey_ = key;
        // Starts as a point at the body's position, which remains the rest area if it has no
        // colliders. The first collider replaces the point; the others are joined to it.
        Bounds rest{t->position(), glm::vec3(0.0f)};
        for (std::size_t i = 0; i < ownColliders.size(); ++i) {
            Collider* c = ownColliders[i];
            rest = i == 0 ? c->CachedBounds() : rest.Union(c->CachedBounds());
            // Its own last small move is no touch.
            c->watchedVersion_ = c->transform()->worldVersion();
            c->watchedShape_ = c->shapeChanges_;
            c->watchedBounds_ = c->CachedBounds();
        }
        // The margin makes solids that merely touch the body, or come very close, wake it in
        // WakeTouchedBodies.
        rb->restArea_ = rest.Expanded(0.02f);
    }
}

// Finds touching pairs by sort and sweep along one axis, compares them with the last step's
// contacts, and sends the events at the very end. The sweep entries hold raw pointers, so they
// must not be used once receivers can run; the events carry handles instead.
void Physics::StepTriggers() {
    // A contact needs a trigger and a body on its two sides, so only colliders that are a
    // trigger or have a body take part; plain static colliders join only when some trigger
    // has a body of its own (then they can meet it).
    const std::uint64_t key = bodyKey();
    sweep_.clear();
    sweepPlain_.clear();
    bool bodiedTrigger = false;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i].Get();
        if (!c || !Participates(*c)) continue;
        SceneObject* body = c->CachedBody(key);
        const bool trigger = c->isTrigger();
        if (!trigger && !body) {
            sweepPlain_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        bodiedTrigger = bodiedTrigger || (trigger && body);
        sweep_.push_back({c, &c->CachedShape(), c->CachedBounds(), body, 0.0f, 0.0f, c->gameObject()->layer(),
                          c->GetInstanceID(), static_cast<std::uint32_t>(i), trigger});
    }
    if (bodiedTrigger) {
        // These entries are appended late but keep their registration index, from which the final
        // sort restores the reporting order.
        for (std::uint32_t i : sweepPlain_) {
            Collider* c = colliders_[i].Get();
            sweep_.push_back({c, &c->CachedShape(), c->CachedBounds(), nullptr, 0.0f, 0.0f, c->gameObject()->layer(),
                              c->GetInstanceID(), i, false});
        }
    }

    // Sweep along the floor axis (x or z) where the centres spread more.
    glm::vec2 lo(Infinity), hi(-Infinity);
    for (auto& e : sweep_) {
        lo = glm::min(lo, glm::vec2(e.bounds.center.x, e.bounds.center.z));
        hi = glm::max(hi, glm::vec2(e.bounds.center.x, e.bounds.center.z));
    }
    // The y of these vectors holds world z, hence axis 2 when it is the wider one. A wider spread
    // leaves fewer intervals overlapping and so fewer pairs to test.
    const int axis = hi.y - lo.y > hi.x - lo.x ? 2 : 0;
    for (auto& e : sweep_) {
        // A little wider than the bounds: the exact test below decides touching pairs.
        const float pad = 1e-5f * (std::fabs(e.bounds.center[axis]) + e.bounds.extents[axis]) + 1e-6f;
        // The pad grows with the coordinate, as float rounding does: a centre at 100 with extent 1
        // is widened by about 0.001.
        e.lo = e.bounds.center[axis] - e.bounds.extents[axis] - pad;
        e.hi = e.bounds.center[axis] + e.bounds.extents[axis] + pad;
    }
    // Last step's order is nearly right: insertion sort it; rebuild when the count changed.
    const auto n = static_cast<std::uint32_t>(sweep_.size());
    if (sweepOrder_.size() != n) {
        sweepOrder_.resize(n);
        for (std::uint32_t k = 0; k < n; ++k) sweepOrder_[k] = k;
        std::sort(sweepOrder_.begin(), sweepOrder_.end(),
                  [&](std::uint32_t x, std::uint32_t y) { return sweep_[x].lo < sweep_[y].lo; });
    } else {
        // With an equal count the old order is still a permutation of 0..n-1, even if other
        // colliders now fill the entries, so the sort stays correct and merely has more to move.
        for (std::uint32_t k = 1; k < n; ++k) {
            const std::uint32_t v = sweepOrder_[k];
            const float key_lo = sweep_[v].lo;
            std::uint32_t m = k;
            for (; m > 0 && sweep_[sweepOrder_[m - 1]].lo > key_lo; --m) sweepOrder_[m] = sweepOrder_[m - 1];
            sweepOrder_[m] = v;
        }
    }

    // Which entries can be in a contact at all: a pair needs a trigger and a body, so plain
    // colliders meet only triggers with a body, triggers without one meet only bodies, and
    // bodies without a trigger meet only triggers. Each kind keeps its own running list and an
    // entry is tested only against the lists it can pair with; the contacts found (and their
    // order below) are those of testing every overlapping pair.
    std::vector<Found>& found = sweepFound_;
    found.clear();
    sweepActive_.clear();
    sweepActivePlain_.clear();
    sweepActiveTriggers_.clear();
    auto test = [&](std::uint32_t ai, std::uint32_t bi) {
        const SweepEntry& a = sweep_[ai];
        const SweepEntry& b = sweep_[bi];
        if (!a.trigger && !b.trigger) return;
        if (!a.body && !b.body) return;
        // Two colliders of the same body never make a contact. Both being null was ruled out just
        // above.
        if (a.body == b.body) return;
        if (!LayersCollide(a.layer, b.layer)) return;
        if (!a.bounds.Intersects(b.bounds)) return;
        // The bounds can meet where the shapes do not; only the exact separation decides, and 0
        // counts as touching.
        if (CollisionShape::Contact(*a.shape, *b.shape).separation > 0.0f) return;
        found.push_back(a.index < b.index ? Found{ai, bi} : Found{bi, ai});
    };
    // Drops the entries that ended before `from` and tests the rest against `k`.
    auto sweepList = [&](std::vector<std::uint32_t>& list, float from, std::uint32_t k) {
        // Compacts the list in place; w never passes r, so no unread entry is overwritten. Entries
        // arrive in rising lo, so one that ended before this start cannot meet a later one either
        // and can be dropped for good.
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            const std::uint32_t ai = list[r];
            if (sweep_[ai].hi < from) continue;
            list[w++] = ai;
            test(ai, k);
        }
        list.resize(w);
    };
    // An entry joins its own list only after its tests, so it never meets itself and each pair
    // comes up at most once.
    for (std::uint32_t k : sweepOrder_) {
        const SweepEntry& b = sweep_[k];
        // Bodies (with or without a trigger) can meet every kind.
        sweepList(sweepActive_, b.lo, k);
        // A trigger without a body is tested only against bodies, and a plain collider only
        // against a body that is also a trigger. A plain entry arriving later finds that body in
        // sweepActive_, so the pair is found in either order.
        if (b.body) sweepList(sweepActiveTriggers_, b.lo, k);
        if (b.body && b.trigger) sweepList(sweepActivePlain_, b.lo, k);
        (b.body ? sweepActive_ : b.trigger ? sweepActiveTriggers_ : sweepActivePlain_).push_back(k);
    }
    // Report in registration order, as pairs (earlier, later).
    std::sort(found.begin(), found.end(), [&](const Found& x, const Found& y) {
        const std::uint32_t x1 = sweep_[x.first].index, y1 = sweep_[y.first].index;
        return x1 != y1 ? x1 < y1 : sweep_[x.second].index < sweep_[y.second].index;
    });
    std::vector<Contact>& now = sweepContacts_;
    std::vector<std::uint64_t>& nowKeys = sweepContactKeys_;
    now.clear();
    nowKeys.clear();
    for (auto& f : found) {
        const SweepEntry& a = sweep_[f.first];
        const SweepEntry& b = sweep_[f.second];
        const std::uint64_t k = PairKey(a.id, b.id);
        now.push_back({a.collider, b.collider, k});
        nowKeys.push_back(k);
    }
    // Sorted for the binary search here and in the next step; the contact list itself stays in
    // registration order.
    std::sort(nowKeys.begin(), nowKeys.end());
    auto has = [](const std::vector<std::uint64_t>& keys, std::uint64_t k) {
        return std::binary_search(keys.begin(), keys.end(), k);
    };

    // Taken out while the events are sent (a receiver may change the colliders, never this list).
    std::vector<Pending> events;
    events.swap(sweepEvents_);
    events.clear();
    // Exits are queued before Enters and Stays, so receivers hear of ended contacts first. Last
    // step's keys must still be in contactKeys_ until the loop after this one has told Enter from
    // Stay.
    for (auto& c : contacts_) {
        if (has(nowKeys, c.key)) continue;
        Collider* a = c.first.Get();
        Collider* b = c.second.Get();
        // A contact whose collider is going away ends silently.
        if (a && b && Participates(*a) && Participates(*b)) events.push_back({TriggerEvent::Exit, c.first, c.second});
    }
    for (auto& c : now)
        events.push_back({has(contactKeys_, c.key) ? TriggerEvent::Stay : TriggerEvent::Enter, c.first, c.second});
    // The old lists become next step's scratch.
    contacts_.swap(now);
    contactKeys_.swap(nowKeys);

    auto live = [](const Handle<Collider>& h) {
        Collider* c = h.Get();
        return c && Participates(*c);
    };
    // The contact lists already describe this step here, so a receiver that removes a collider
    // edits the current state. Each side is told about the other, with a second check between,
    // because the first call may have disabled or destroyed either collider.
    for (auto& e : events) {
        if (!live(e.first) || !live(e.second)) continue;
        Send(e.event, e.first, e.second);
        if (!live(e.first) || !live(e.second)) continue;
        Send(e.event, e.second, e.first);
    }
    // Hands the buffer back so that its memory serves the next step.
    sweepEvents_.swap(events);
}

// The target handle must still resolve, as it is used without a check; StepTriggers makes sure of
// that before each call.
void Physics::Send(TriggerEvent event, const Handle<Collider>& to, const Handle<Collider>& other) {
    // Receivers are taken first (a receiver may add or remove components).
    const ReceiverList receivers(*to->gameObject());
    const char* name = event == TriggerEvent::Enter ? "OnTriggerEnter"
                       : event == TriggerEvent::Stay ? "OnTriggerStay"
                                                     : "OnTriggerExit";
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        // A receiver may disable or destroy either collider: the rest then hear nothing.
        Collider* self = to.Get();
        Collider* o = other.Get();
        if (!self || !o || !Participates(*self) || !Participates(*o)) return;
        Component* c = receivers[i];
        // A receiver taken at the start may have gone or been switched off by an earlier one. It
        // alone is skipped, while a lost collider ends the whole delivery.
        if (!c || !c->isActiveAndEnabled()) continue;
        // One reference captured: the guarded call fits in std::function without an allocation.
        const struct {
            TriggerEvent event;
            Component* receiver;
            Collider* other;
        } call{event, c, o};
        Component::Guard(name, c, [&call] {
            if (call.event == TriggerEvent::Enter) call.receiver->OnTriggerEnter(call.other);
            else if (call.event == TriggerEvent::Stay) call.receiver->OnTriggerStay(call.other);
            else call.receiver->OnTriggerExit(call.other);
        });
    }
}

}  // namespace engine
