#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

class SmoothPath;

// Operations on polylines: densify long segments, or pass a smooth curve through every point
// and sample it. Every call builds its own temporary curve; nothing is kept.
// A polyline too short to work on comes back unchanged (an empty one included).
class MCurve {
public:
    // More midpoints than this in one call means a pathological ratio of segment lengths;
    // the rest of the polyline is then left as it is.
    static constexpr std::size_t kMaxInsertedPoints = 1024;
    // Fixed-step resampling refuses to take more samples than this.
    static constexpr float kMaxSamples = 1048576.0f;

    // Halves every segment longer than the shortest non-empty one until none is longer.
    static std::vector<glm::vec3> RectifyMin(const std::vector<glm::vec3>& path);
    // Halves every segment longer than the mean segment length until none is longer.
    static std::vector<glm::vec3> Rectify(const std::vector<glm::vec3>& path);
    // Samples stepLen apart along the smoothed curve, counted back from the last point.
    static std::vector<glm::vec3> GetSmoothXPath(const std::vector<glm::vec3>& path, float stepLen, int smoothLevel);
    // points x smoothLevel samples at even fractions of the smoothed curve's length.
    static std::vector<glm::vec3> GetSmoothPath(const std::vector<glm::vec3>& path, int smoothLevel, bool isSub);

    // The temporary curve of both smoothing operations; closed when the polyline ends where it starts.
    static SmoothPath BuildCurve(const std::vector<glm::vec3>& path, int smoothLevel);

private:
    static std::vector<glm::vec3> Densify(const std::vector<glm::vec3>& path, float limit, std::size_t maxInserted);
};
