/*
 * Turns camera settings and the object's pose into projection and view matrices, and converts
 * points between world, viewport (0 to 1 across the camera's rect) and screen space. World to
 * screen multiplies by the two matrices, divides by w and places the result in the rect; the way
 * back runs through Unproject, which yields camera-space points on the near and far planes.
 * Enabled cameras share one list, kept by the enable and disable hooks and read by main() and
 * allCameras(). Screen size comes from the shared screen port, so changing it affects every
 * camera's default aspect.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/ScreenPort.h"
#include "engine/system/Log.h"
#include "engine/system/ModulePort.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<Camera>("Camera")
    .Property<bool>("orthographic", &Camera::orthographic, &Camera::SetOrthographic)
    .Property<float>("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
    .Property<float>("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize)
    .Property<float>("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane)
    .Property<float>("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane)
    .Property<glm::vec4>("rect", &Camera::rect, &Camera::SetRect)
    .Property<float>("depth", &Camera::depth, &Camera::SetDepth)
    .Done();


// Enabled cameras, in creation order.
std::vector<Handle<Camera>>& Enabled() {
    // Holds handles, so an entry whose camera is gone reads as null; readers have to check before
    // using it.
    static std::vector<Handle<Camera>> cameras;
    return cameras;
}

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

}  // namespace

void Camera::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Camera: screen size " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused; it must be positive");
        return;
    }
    ModulePort<ScreenPort>::Get().SetResolution(width, height);
}

// One screen for the UI and the cameras.
int Camera::screenWidth() { return ModulePort<ScreenPort>::Get().width(); }
int Camera::screenHeight() { return ModulePort<ScreenPort>::Get().height(); }

void Camera::OnEnable() {
    auto& list = Enabled();
    // Dead handles go first, because the search below dereferences each entry without a check.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<Camera>& h) { return !h; }), list.end());
    // Inserting before the first larger instance ID keeps the order independent of when cameras
    // are enabled: 5 joining 3 and 8 gives 3, 5, 8.
    const auto at = std::find_if(list.begin(), list.end(),
                                 [this](const Handle<Camera>& h) { return h->GetInstanceID() > GetInstanceID(); });
    list.insert(at, Handle<Camera>(this));
}

void Camera::OnDisable() {
    auto& list = Enabled();
    const Handle<Camera> self(this);
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Handle<Camera>& h) { return !h || h == self; }),
               list.end());
}

// The first active camera tagged MainCamera wins; without one, the first active camera stands in,
// and with none active the result is null.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (const Handle<Camera>& h : Enabled()) {
        Camera* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (const Handle<Camera>& h : Enabled())
        if (Camera* c = h.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) {
        Log::Warning("Camera on \"" + name() + "\": field of view must be finite", this);
        return;
    }
    // An angle of 0 would make the perspective scale infinite and 180 would make it zero, so both
    // ends are kept out: 0 becomes 0.00001 and 200 becomes 179.
    fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f);
}

void Camera::SetOrthographicSize(float size) {
    // Zero would give a volume without width or height and a division by zero in the matrix. A
    // negative size is accepted and turns the picture over on both axes.
    if (!std::isfinite(size) || size == 0.0f) {
        Log::Warning("Camera on \"" + name() + "\": orthographic size must be finite and not 0", this);
        return;
    }
    orthographicSize_ = size;
}

void Camera::SetNearClipPlane(float distance) {
    if (!std::isfinite(distance)) {
        Log::Warning("Camera on \"" + name() + "\": near clip plane must be finite", this);
        return;
    }
    // Not compared with the far plane here, so the two can be set in either order;
    // DefaultProjectionMatrix() settles conflicts.
    near_ = distance;
}

void Camera::SetFarClipPlane(float distance) {
    if (!std::isfinite(distance)) {
        Log::Warning("Camera on \"" + name() + "\": far clip plane must be finite", this);
        return;
    }
    far_ = distance;
}

void Camera::SetAspect(float aspect) {
    if (!std::isfinite(aspect) || aspect <= 0.0f) {
        Log::Warning("Camera on \"" + name() + "\": aspect must be a positive number", this);
        return;
    }
    aspectOverride_ = aspect;
}

void Camera::SetRect(const glm::vec4& rect) {
    glm::vec4 r = rect;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(r[i])) {
            Log::Warning("Camera on \"" + name() + "\": viewport rect must be finite", this);
            return;
        }
    // Clip to the screen, as a rect reaching past it shows only its part on the screen.
    const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    // The far edges are computed from the unclipped origin, so (-0.25, 0, 0.5, 1) becomes (0, 0,
    // 0.25, 1) and doesn't keep its full width. A negative width or height ends as 0.
    const float x1 = std::clamp(r.x + r.z, 0.0f, 1.0f), y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
    rect_ = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(rect_.z * static_cast<float>(screenWidth()))); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(rect_.w * static_cast<float>(screenHeight()))); }

float Camera::aspect() const {
    // Zero or less means no override, and the aspect follows the rect's pixel size. An empty rect
    // gives 1, which avoids dividing by zero.
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    const int w = pixelWidth(), h = pixelHeight();
    return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

glm::mat4 Camera::DefaultProjectionMatrix() const {
    // Adjusts copies, so the getters still return what was set. Near 5 with far 2 is drawn with
    // far 5.01; an orthographic near plane may be negative.
    float n = near_, f = far_;
    if (!orthographic_ && n < 0.01f) n = 0.01f;  // a perspective needs the near plane in front of the eye
    if (f - n < 0.01f) f = n + 0.01f;
    const float a = aspect();
    if (orthographic_) {
        const float s = orthographicSize_;
        // The size is half the height: size 5 at aspect 2 shows 20 by 10 units. Both projections
        // map depth to -1..1, which Unproject relies on.
        return glm::orthoRH_NO(-s * a, s * a, -s, s, n, f);
    }
    return glm::perspectiveRH_NO(glm::radians(fieldOfView_), a, n, f);
}

glm::mat4 Camera::projectionMatrix() const { return customProjection_ ? projection_ : DefaultProjectionMatrix(); }

void Camera::SetProjectionMatrix(const glm::mat4& matrix) {
    // Only non-finite values are refused. A finite matrix without an inverse is accepted, and
    // shows up later when Unproject returns false.
    if (!Finite(matrix)) {
        Log::Warning("Camera on \"" + name() + "\": projection matrix refused; it has values that are not finite",
                     this);
        return;
    }
    projection_ = matrix;
    customProjection_ = true;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    const glm::vec3 position = t ? t->position() : glm::vec3(0.0f);
    const glm::quat rotation = t ? t->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The object looks along its own +z while the projection looks down -z, so z is mirrored:
    // camera point (0, 0, -5) lands 5 units in front of the object. The object's scale is left
    // out.
    return pose * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const glm::vec3 position = t ? t->position() : glm::vec3(0.0f);
    const glm::quat rotation = t ? t->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Undoes cameraToWorldMatrix() step by step in reverse order. The conjugate inverts a unit
    // quaternion, and the z mirror is its own inverse. Change both functions together.
    const glm::mat4 inversePose = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.0f), -position);
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * inversePose;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 cam = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * cam;
    // A point in the eye's plane has no projection; keep the result finite.
    if (std::fabs(clip.w) < 1e-20f) clip.w = clip.w < 0.0f ? -1e-20f : 1e-20f;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to 0..1, so the centre is 0.5. The z returned is the distance in front of the
    // camera in world units, negative behind it, and ViewportToWorldPoint() expects that same
    // depth.
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, -cam.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    const float w = static_cast<float>(screenWidth()), h = static_cast<float>(screenHeight());
    // With rect (0.5, 0, 0.5, 1) on a screen 800 wide, viewport x 0.5 gives 400 + 200 = 600. Depth
    // passes through unchanged.
    return {rect_.x * w + v.x * rect_.z * w, rect_.y * h + v.y * rect_.w * h, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    const float w = static_cast<float>(screenWidth()), h = static_cast<float>(screenHeight());
    const float pw = rect_.z * w, ph = rect_.w * h;
    // An empty rect has no inverse mapping, so that axis gives 0.
    return {pw > 0.0f ? (s.x - rect_.x * w) / pw : 0.0f, ph > 0.0f ? (s.y - rect_.y * h) / ph : 0.0f, s.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Both points are in camera space. On false they may be unset or not finite, so callers must not
// use them.
bool Camera::Unproject(const glm::vec2& viewport, glm::vec3& nearPoint, glm::vec3& farPoint) const {
    const glm::mat4 p = projectionMatrix();
    const float det = glm::determinant(p);
    if (!std::isfinite(det) || det == 0.0f) return false;
    const glm::mat4 inv = glm::inverse(p);
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    const glm::vec4 n = inv * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 f = inv * glm::vec4(ndc, 1.0f, 1.0f);
    // A w of 0 puts the point at infinity, where the divide below has no result.
    if (n.w == 0.0f || f.w == 0.0f) return false;
    nearPoint = glm::vec3(n) / n.w;
    farPoint = glm::vec3(f) / f.w;
    // One infinite or NaN component makes the sum non-finite, so a single test covers all six.
    return std::isfinite(nearPoint.x + nearPoint.y + nearPoint.z + farPoint.x + farPoint.y + farPoint.z);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    glm::vec3 n, f;
    const glm::mat4 toWorld = cameraToWorldMatrix();
    // Equal depths would divide by zero below; the camera's own position is returned in both
    // failure cases.
    if (!Unproject(glm::vec2(viewport), n, f) || f.z == n.z) {
        Log::Warning("Camera on \"" + name() + "\": the projection cannot be inverted", this);
        return glm::vec3(toWorld[3]);
    }
    // The point on the line through near and far at the wanted depth (camera space looks down -z).
    const float t = (-viewport.z - n.z) / (f.z - n.z);
    const glm::vec3 cam = n + (f - n) * t;
    return glm::vec3(toWorld * glm::vec4(cam, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    glm::vec3 n, f;
    const glm::mat4 toWorld = cameraToWorldMatrix();
    if (!Unproject(glm::vec2(viewport), n, f)) {
        Log::Warning("Camera on \"" + name() + "\": the projection cannot be inverted", this);
        // Falls back to a ray from the camera's position straight ahead: column 2 is camera +z in
        // world space, and the view runs the opposite way.
        return Ray(glm::vec3(toWorld[3]), -glm::vec3(toWorld[2]));
    }
    // The ray starts on the near plane, not at the eye, so hit distances are measured from there.
    // The viewport point's z plays no part.
    const glm::vec3 origin = glm::vec3(toWorld * glm::vec4(n, 1.0f));
    const glm::vec3 end = glm::vec3(toWorld * glm::vec4(f, 1.0f));
    return Ray(origin, end - origin);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
