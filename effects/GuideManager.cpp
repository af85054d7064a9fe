/*
 * Puts a spotlight mask on a UI element and takes it off again. Start settles which camera to use,
 * and each opening turns that camera into a short-lived view and hands it to the rectangular or
 * circular mask, which does the drawing and touch filtering. _curMask joins the two operations:
 * opening sets it, closing reads it.
 */
#include "effects/GuideManager.h"

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Canvas.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GuideManager>("GuideManager")
                            .Field("_renderCamera", &GuideManager::_renderCamera)
                            .Field("_rectMask", &GuideManager::_rectMask)
                            .Field("_circleMask", &GuideManager::_circleMask)
                            .Done();

engine::CameraView ViewOf(const engine::Camera& camera) {
    return engine::CameraView(camera.projectionMatrix() * camera.worldToCameraMatrix(),
                              glm::vec2(static_cast<float>(engine::Camera::screenWidth()),
                                        static_cast<float>(engine::Camera::screenHeight())));
}
}  // namespace

void GuideManager::Start() {
    // A camera already assigned wins, and the canvas is then left untouched too.
    if (_renderCamera) return;
    engine::SceneObject* cam = engine::SceneObject::Find("UICamera");
    engine::Camera* camera = cam ? cam->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return;
    if (engine::Canvas* canvas = GetComponent<engine::Canvas>()) canvas->SetWorldCamera(camera);
    _renderCamera = camera;
}

void GuideManager::OpenGuideMask(EMaskShape shape, engine::RectTransform* target) {
    engine::Handle<GuideMask> mask;
    if (shape == EMaskShape::Circle) mask = _circleMask;
    else if (shape == EMaskShape::Rectangle) mask = _rectMask;
    else return;
    // Stored before the null test, so opening a shape whose mask is unset also makes the next
    // close do nothing.
    _curMask = mask;
    GuideMask* m = mask.Get();
    if (!m) return;
    const engine::Camera* camera = _renderCamera.Get();
    const engine::CameraView view = camera ? ViewOf(*camera) : engine::CameraView{};
    // The view lives in this stack frame: the mask may use the pointer during the call but must
    // not keep it. Without a camera it gets null.
    if (shape == EMaskShape::Circle) m->OpenCircleAreaGuide(target, camera ? &view : nullptr);
    else m->OpenRectAreaGuide(target, camera ? &view : nullptr);
}

void GuideManager::CloseGuideMask() {
    if (GuideMask* m = _curMask.Get()) m->CloseGuideMask();
}
