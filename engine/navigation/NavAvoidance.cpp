#include "engine/navigation/NavAvoidance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

namespace engine {

namespace {

// Nearby bodies considered at most; the nearest win when there are more.
constexpr std::size_t kMaxNeighbours = 6;
// Bodies further than this (beyond the two radii) are not looked at, however fast they walk.
constexpr float kSenseRange = 3.0f;
// Bodies further apart in height are on another floor.
constexpr float kSameFloor = 2.0f;
// Penalty weights: leaving the preferred velocity, changing the current one, a near collision,
// and turning left rather than right.
constexpr float kWeightPreferred = 2.0f;
constexpr float kWeightCurrent = 0.75f;
constexpr float kWeightCollision = 2.5f;
constexpr float kWeightLeft = 0.01f;

// Candidate directions relative to the preferred one, as (cos, sin) of the turn, straight on
// first, then right before left at each angle; and how many speeds (full down to a fraction) each.
struct Fan {
    std::vector<glm::vec2> turns;
    std::vector<bool> left;
    int rings = 0;
};

Fan MakeFan(int anglesPerSide, float stepDegrees, int rings) {
    Fan fan;
    fan.rings = rings;
    for (int k = 0; k <= 2 * anglesPerSide; ++k) {
        const int step = k == 0 ? 0 : (k % 2 == 1 ? (k + 1) / 2 : -(k / 2));
        const float angle = glm::radians(stepDegrees * static_cast<float>(step));
        fan.turns.emplace_back(std::cos(angle), std::sin(angle));
        fan.left.push_back(step < 0);
    }
    return fan;
}

const Fan& FanFor(ObstacleAvoidanceType quality) {
    static const Fan none;
    static const Fan low = MakeFan(3, 30.0f, 1);
    static const Fan med = MakeFan(4, 20.0f, 2);
    static const Fan good = MakeFan(6, 15.0f, 2);
    static const Fan high = MakeFan(8, 12.0f, 2);
    switch (quality) {
        case ObstacleAvoidanceType::LowQuality: return low;
        case ObstacleAvoidanceType::MedQuality: return med;
        case ObstacleAvoidanceType::GoodQuality: return good;
        case ObstacleAvoidanceType::HighQuality: return high;
        case ObstacleAvoidanceType::NoObstacleAvoidance: break;
    }
    return none;
}

float FlatLength(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Self's part of the dodge against another body.
float Share(const NavAvoidanceBody& self, const NavAvoidanceBody& other) {
    if (!other.avoids) return 1.0f;
    if (self.priority == other.priority) return 0.5f;
    // The less important (higher number) one does more of it.
    return self.priority < other.priority ? 0.25f : 0.75f;
}

}  // namespace

float NavAvoidance::TimeToCollision(const NavAvoidanceBody& self, const glm::vec3& velocity,
                                    const NavAvoidanceBody& other, float share) {
    // Self changes its velocity by `share` of what the pair needs; the rest is the other's.
    const glm::vec3 rel = self.velocity + (velocity - self.velocity) / share - other.velocity;
    const float dx = self.position.x - other.position.x;
    const float dz = self.position.z - other.position.z;
    const float reach = self.radius + other.radius + kMargin;
    const float c = dx * dx + dz * dz - reach * reach;
    const float b = dx * rel.x + dz * rel.z;
    if (c < 0.0f) return b < 0.0f ? 0.0f : kHorizon;  // overlapping: only moving apart is free
    if (b >= 0.0f) return kHorizon;                    // not closing in
    const float a = rel.x * rel.x + rel.z * rel.z;
    const float disc = b * b - a * c;
    if (a <= 0.0f || disc < 0.0f) return kHorizon;
    const float t = (-b - std::sqrt(disc)) / a;
    return std::clamp(t, 0.0f, kHorizon);
}

glm::vec3 NavAvoidance::Steer(const NavAvoidanceBody& self, const glm::vec3& preferred, float maxSpeed,
                              ObstacleAvoidanceType quality, std::span<const NavAvoidanceBody> crowd) {
    const Fan& fan = FanFor(quality);
    const float preferredSpeed = FlatLength(preferred);
    if (fan.rings == 0 || crowd.empty() || !(maxSpeed > 0.0f) || !(preferredSpeed > 0.0f)) return preferred;

    // The nearest bodies that could be reached within the horizon.
    struct Near {
        const NavAvoidanceBody* body;
        float distance;
        float share;
    };
    std::array<Near, kMaxNeighbours> near{};
    std::size_t count = 0;
    for (const NavAvoidanceBody& o : crowd) {
        if (o.id == self.id || std::fabs(o.position.y - self.position.y) > kSameFloor) continue;
        const float d = FlatLength(o.position - self.position);
        const float range =
            self.radius + o.radius + kMargin + std::min(kSenseRange, (maxSpeed + FlatLength(o.velocity)) * kHorizon);
        if (d > range) continue;
        const Near n{&o, d, Share(self, o)};
        if (count < near.size()) {
            near[count++] = n;
        } else if (d < near[count - 1].distance) {
            near[count - 1] = n;
        } else {
            continue;
        }
        // Kept sorted by distance, ties by id, so the pick never depends on the crowd's order.
        for (std::size_t i = count - 1; i > 0; --i) {
            const Near& a = near[i - 1];
            const Near& b = near[i];
            if (a.distance < b.distance || (a.distance == b.distance && a.body->id < b.body->id)) break;
            std::swap(near[i - 1], near[i]);
        }
    }
    if (count == 0) return preferred;

    // The soonest collision at velocity v; stops looking once it is no later than `enough`.
    auto soonest = [&](const glm::vec3& v, float enough) {
        float t = kHorizon;
        for (std::size_t i = 0; i < count && t > enough; ++i)
            t = std::min(t, TimeToCollision(self, v, *near[i].body, near[i].share));
        return t;
    };
    // The common case: nothing in the way of the preferred velocity.
    if (soonest(preferred, kHorizon * 0.999f) >= kHorizon) return preferred;

    const glm::vec3 dir(preferred.x / preferredSpeed, 0.0f, preferred.z / preferredSpeed);
    // The collision part is never below kWeightCollision / 1.1: a candidate whose other parts
    // already lose to the best skips the collision tests.
    constexpr float kLeastCollision = kWeightCollision / 1.1f;
    glm::vec3 best(0.0f);
    float bestPenalty = std::numeric_limits<float>::max();
    auto consider = [&](const glm::vec3& v, float leftTurn) {
        const float p = kWeightPreferred * FlatLength(v - preferred) / maxSpeed +
                        kWeightCurrent * FlatLength(v - self.velocity) / maxSpeed + kWeightLeft * leftTurn;
        if (p + kLeastCollision >= bestPenalty) return;
        // A collision this soon or sooner cannot beat the best any more.
        const float hopeless = bestPenalty == std::numeric_limits<float>::max()
                                   ? -1.0f
                                   : kHorizon * (kWeightCollision / (bestPenalty - p) - 0.1f);
        const float total = p + kWeightCollision / (0.1f + soonest(v, hopeless) / kHorizon);
        if (total < bestPenalty) {
            bestPenalty = total;
            best = v;
        }
    };
    for (int ring = 0; ring < fan.rings; ++ring) {
        const float speed = preferredSpeed * (1.0f - static_cast<float>(ring) / static_cast<float>(fan.rings));
        // Right side first, so that of two equal candidates the right one stays. A positive turn
        // goes about +y the way yaw grows: facing +z, toward +x (the walker's right).
        for (std::size_t k = 0; k < fan.turns.size(); ++k) {
            const float c = fan.turns[k].x;
            const float s = fan.turns[k].y;
            consider(glm::vec3(speed * (dir.x * c + dir.z * s), preferred.y, speed * (dir.z * c - dir.x * s)),
                     fan.left[k] ? 1.0f : 0.0f);
        }
    }
    consider(glm::vec3(0.0f), 0.0f);  // standing still
    return best;
}

}  // namespace engine
