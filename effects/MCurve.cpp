#include "effects/MCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "effects/SmoothPath.h"
#include "engine/system/Log.h"

namespace {

// The engine's vector equality: squared distance below 0.00001 squared, in single precision.
bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    const float epsilon = 0.00001f;
    return glm::dot(d, d) < epsilon * epsilon;
}

}  // namespace

std::vector<glm::vec3> MCurve::RectifyMin(const std::vector<glm::vec3>& path) {
    if (path.size() < 2) return path;
    // Zero-length segments (repeated points) would make every other segment split for ever.
    float shortest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const float length = glm::distance(path[i], path[i + 1]);
        if (length > 0.0f && length < shortest) shortest = length;
    }
    return Densify(path, shortest, kMaxInsertedPoints);
}

std::vector<glm::vec3> MCurve::Rectify(const std::vector<glm::vec3>& path) {
    if (path.size() < 2) return path;
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) sum += glm::distance(path[i], path[i + 1]);
    const float mean = sum / static_cast<float>(path.size() - 1);
    // Pieces longer than the mean number fewer than twice the segments, so no cap is needed.
    return Densify(path, mean, std::numeric_limits<std::size_t>::max());
}

// Same points, in the same order, as inserting the midpoint after point i and testing i again.
std::vector<glm::vec3> MCurve::Densify(const std::vector<glm::vec3>& path, float limit, std::size_t maxInserted) {
    std::vector<glm::vec3> result;
    result.reserve(path.size() * 2);
    result.push_back(path[0]);
    std::vector<glm::vec3> pending;  // end points still to reach, nearest last
    std::size_t inserted = 0;
    bool capped = false;
    for (std::size_t next = 1; next < path.size(); ++next) {
        pending.push_back(path[next]);
        while (!pending.empty()) {
            const glm::vec3 from = result.back();
            const glm::vec3 to = pending.back();
            if (!capped && glm::distance(from, to) > limit) {
                if (inserted == maxInserted) {
                    capped = true;
                    continue;
                }
                pending.push_back((from + to) * 0.5f);
                ++inserted;
            } else {
                result.push_back(to);
                pending.pop_back();
            }
        }
    }
    if (capped) {
        engine::Log::Warning(fmt::format("MCurve: a polyline of {} points needs more than {} midpoints; "
                                         "the remaining segments are left uncut",
                                         path.size(), maxInserted));
    }
    return result;
}

SmoothPath MCurve::BuildCurve(const std::vector<glm::vec3>& path, int smoothLevel) {
    SmoothPath curve;
    curve.m_Waypoints.reserve(path.size());
    for (const glm::vec3& p : path) curve.m_Waypoints.push_back(SmoothPath::Waypoint{p, 0.0f});
    curve.m_Resolution = smoothLevel;
    curve.m_Looped = !path.empty() && SamePoint(path.front(), path.back());
    curve.InvalidateDistanceCache();
    return curve;
}

std::vector<glm::vec3> MCurve::GetSmoothXPath(const std::vector<glm::vec3>& path, float stepLen, int smoothLevel) {
    if (path.size() < 2) return path;
    // Written so that NaN fails too: such a step never brings the distance below 0.
    if (!(stepLen > 0.0f)) {
        engine::Log::Error(fmt::format("MCurve.GetSmoothXPath: step length must be above 0, got {}", stepLen));
        return path;
    }
    SmoothPath curve = BuildCurve(path, smoothLevel);
    const float length = curve.PathLength();
    if (!std::isfinite(length)) {
        engine::Log::Error("MCurve.GetSmoothXPath: the curve's length is not finite");
        return path;
    }
    // Past this the step also nears the float resolution of the distance, which then stops falling.
    if (length / stepLen > kMaxSamples) {
        engine::Log::Error(fmt::format("MCurve.GetSmoothXPath: step length {} is too short for a curve of length {}",
                                       stepLen, length));
        return path;
    }

    std::vector<glm::vec3> samples;
    samples.reserve(static_cast<std::size_t>(length / stepLen) + 2);
    float d = length;
    do {
        samples.push_back(curve.EvaluatePosition(curve.ToNativePathUnits(d, PathBase::PositionUnits::Distance)));
        d = d - stepLen;
    } while (!(d < 0.0f));
    // A leftover of more than half a step becomes the first gap; a smaller one is dropped.
    if (d > -stepLen * 0.5f) {
        samples.push_back(curve.EvaluatePosition(curve.ToNativePathUnits(0.0f, PathBase::PositionUnits::Normalized)));
    }
    std::reverse(samples.begin(), samples.end());
    return samples;
}

std::vector<glm::vec3> MCurve::GetSmoothPath(const std::vector<glm::vec3>& path, int smoothLevel, bool /*isSub*/) {
    if (path.size() < 3) return path;
    if (smoothLevel < 1) {
        engine::Log::Error(fmt::format("MCurve.GetSmoothPath: smooth level must be at least 1, got {}", smoothLevel));
        return path;
    }
    // The count is points x level; past the sample cap it would overflow and fill memory.
    const auto maxCount = static_cast<std::size_t>(kMaxSamples);
    if (path.size() * static_cast<std::size_t>(smoothLevel) > maxCount) {
        const int lowered = static_cast<int>(std::max<std::size_t>(1, maxCount / path.size()));
        engine::Log::Warning(fmt::format("MCurve.GetSmoothPath: {} points at smooth level {} exceed {} samples; "
                                         "level {} is used",
                                         path.size(), smoothLevel, maxCount, lowered));
        smoothLevel = lowered;
    }
    SmoothPath curve = BuildCurve(path, smoothLevel);
    const std::size_t count = path.size() * static_cast<std::size_t>(smoothLevel);
    std::vector<glm::vec3> result(count);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const float fraction = static_cast<float>(i) / static_cast<float>(count);
        result[i] =
            curve.EvaluatePosition(curve.ToNativePathUnits(fraction, PathBase::PositionUnits::Normalized));
    }
    result.back() = curve.EvaluatePosition(curve.ToNativePathUnits(1.0f, PathBase::PositionUnits::Normalized));
    return result;
}
