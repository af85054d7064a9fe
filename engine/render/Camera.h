#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/object/Component.h"
#include "engine/physics/Ray.h"

namespace engine {

// A camera's projection and the conversions between world, viewport and screen points.
// Nothing is rendered. The camera looks along its transform's forward (+z) with its up (+y).
// Camera space is the usual right-handed one (x right, y up, looking down -z), so the view
// matrix mirrors z against the engine's left-handed world; projections map camera space to
// clip space with depth from -1 (near) to 1 (far). Screen points are pixels from the bottom-left
// corner of the screen; viewport points are 0..1 over the camera's rect; the z of either is the
// distance in front of the camera along its forward axis.
class Camera : public Component {
public:
    bool WantsFrameHooks() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // The screen the cameras project to (the device's pixels); 1080 x 1920 until set.
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    // The first enabled camera tagged "MainCamera", else the first enabled camera (creation
    // order); null when none is enabled.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool ortho) { orthographic_ = ortho; }
    // Vertical, in degrees, kept within [0.00001, 179].
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    // Half the viewport's height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance);
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float distance);
    // Width over height of the camera's pixel rect, unless set.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspectOverride_ = 0.0f; }
    // Normalised viewport rect on the screen: x, y, width, height.
    glm::vec4 rect() const { return rect_; }
    void SetRect(const glm::vec4& rect);
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    int pixelWidth() const;
    int pixelHeight() const;

    // The projection in use: the custom one once set, else the one the settings give. A custom
    // matrix stays until ResetProjectionMatrix, whatever the settings do meanwhile.
    glm::mat4 projectionMatrix() const;
    void SetProjectionMatrix(const glm::mat4& matrix);
    void ResetProjectionMatrix() { customProjection_ = false; }
    bool hasCustomProjection() const { return customProjection_; }
    // The projection the current settings give.
    glm::mat4 DefaultProjectionMatrix() const;

    // World to camera space (scale of the transform ignored) and back.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point (z is ignored).
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const { return ScreenPointToRay(glm::vec3(screen, 0.0f)); }

private:
    // Camera-space points on the near and far planes under a viewport point; false when the
    // projection cannot be inverted.
    bool Unproject(const glm::vec2& viewport, glm::vec3& nearPoint, glm::vec3& farPoint) const;

    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float aspectOverride_ = 0.0f;
    glm::vec4 rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float depth_ = 0.0f;
    bool customProjection_ = false;
    glm::mat4 projection_{1.0f};
};

}  // namespace engine
