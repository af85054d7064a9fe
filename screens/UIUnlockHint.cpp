/*
 * Presents an unlocked item and, on OK, flies its icon to a scene object before switching that
 * object on. ShowUnlcokHint opens the pop-up and fills it; ClickOkBtn converts the target's world
 * position into the pop-up's space and starts a tween, whose completion reveals the target and
 * hides the pop-up. moving_ spans the flight and blocks further taps on OK. The player is held
 * from OnShow to OnHide.
 */
#include "screens/UIUnlockHint.h"

#include "data/Port.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransformUtility.h"
#include "screens/PlayerFreeze.h"
#include "screens/RotatingLight.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIUnlockHint>("UIUnlockHint")
                            .Base<BaseUI>()
                            .Field("_titleText", &UIUnlockHint::_titleText)
                            .Field("_descText", &UIUnlockHint::_descText)
                            .Field("_iconImage", &UIUnlockHint::_iconImage)
                            .Field("_okBtn", &UIUnlockHint::_okBtn)
                            .Field("_moveTime", &UIUnlockHint::_moveTime)
                            .Field("_targetTra", &UIUnlockHint::_targetTra)
                            .Field("_scaleValue", &UIUnlockHint::_scaleValue)
                            .Field("_scaleTime", &UIUnlockHint::_scaleTime)
                            .Field("_isLightRotate", &UIUnlockHint::_isLightRotate)
                            .Field("_outLight", &UIUnlockHint::_outLight)
                            .Field("_rotateSpeed", &UIUnlockHint::_rotateSpeed)
                            .Message("ClickOkBtn", &UIUnlockHint::ClickOkBtn)
                            .Done();

// The screen point of a world point, seen by the UI camera when the scene has one, else by the
// main camera.
glm::vec2 ScreenPointOf(const glm::vec3& world) {
    engine::Camera* camera = nullptr;
    if (engine::SceneObject* ui = engine::SceneObject::Find("UICamera")) camera = ui->GetComponent<engine::Camera>();
    // Also reached when an object named UICamera exists but carries no Camera component.
    if (!camera) camera = engine::Camera::main();
    if (!camera) return engine::RectTransformUtility::WorldToScreenPoint(nullptr, world);
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    return glm::vec2(screen.x, screen.y);
}
}  // namespace

void UIUnlockHint::Awake() { Port<UnlockHintPort>::Bind(*this); }

void UIUnlockHint::OnAfterLoad() { Port<UnlockHintPort>::Bind(*this); }

void UIUnlockHint::OnDestroy() {
    // Takes back the binding made in Awake or OnAfterLoad, and stops the flight so that it no
    // longer moves an icon that is going away.
    Port<UnlockHintPort>::Unbind(*this);
    move_.Kill();
    BaseUI::OnDestroy();
}

void UIUnlockHint::OnInit() {
    BaseUI::OnInit();
    const engine::Handle<UIUnlockHint> self(this);
    if (engine::Button* ok = _okBtn.Get())
        ok->onClick().AddListener([self] {
            if (UIUnlockHint* hint = self.Get()) hint->ClickOkBtn();
        });
}

void UIUnlockHint::ShowUnlcokHint(const std::string& title, const std::string& desc, const std::string& iconSprite,
                                  engine::Transform* worldTra) {
    OnOpen();
    if (engine::Text* t = _titleText.Get()) t->SetText(title);
    if (engine::Text* t = _descText.Get()) t->SetText(desc);
    if (engine::Image* icon = _iconImage.Get()) icon->SetSprite(iconSprite);
    // Stored after OnOpen because OnHide empties this field. A null worldTra leaves nothing to fly
    // to, so OK takes the short way and only closes.
    _targetTra = worldTra;
}

void UIUnlockHint::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    // A second opening while the icon flies starts over from the light's centre.
    move_.Kill();
    // Reset by hand because the only other place that clears it is the completion callback, which
    // a stopped flight does not reach; left set, it would make OK return at once.
    moving_ = false;
    engine::Image* icon = _iconImage.Get();
    // A local position is copied from the light to the icon, so the two coincide only while their
    // parents share the same local space.
    if (icon && _outLight) icon->transform()->SetLocalPosition(_outLight->localPosition());
    _isLightRotate = true;
    PlayerFreeze::Hold(*this);
}

void UIUnlockHint::OnHide() {
    BaseUI::OnHide();
    // Emptied at closing so that a later opening cannot reveal the previous object. A flight is
    // not affected, as it carries its own handle.
    _targetTra.Reset();
    _isLightRotate = false;
    PlayerFreeze::Release(*this);
}

void UIUnlockHint::FixedUpdate() {
    if (_isLightRotate) RotatingLight::Step(_outLight, _rotateSpeed);
}

void UIUnlockHint::ClickOkBtn() {
    // A second OK while the icon flies would start another flight to the same target.
    if (moving_) return;
    engine::Transform* target = _targetTra.Get();
    engine::Image* icon = _iconImage.Get();
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    // The pop-up's own transform must be a RectTransform because the target point is worked out
    // relative to it. moving_ is still false here, so there is nothing to undo before closing.
    if (!target || !icon || !rect) {
        OnHide();
        return;
    }
    // The point goes from world to screen through the camera, then from screen into this pop-up's
    // rectangle. LocalMove reads it in the space of the icon's parent, so the icon lands on the
    // target only where those two spaces agree.
    glm::vec2 local(0.0f);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, ScreenPointOf(target->position()), nullptr,
                                                                     local);
    // The target is the one shown at the tap, whatever happens to the field meanwhile.
    const engine::Handle<engine::Transform> reveal(target);
    const engine::Handle<UIUnlockHint> self(this);
    // Set before the tween is created, so the completion callback, however soon it comes, is the
    // last to write it.
    moving_ = true;
    move_ = engine::TweenShortcuts::LocalMove(icon->transform(), glm::vec3(local, 0.0f), _moveTime)
                .SetEase(engine::Ease::Linear)
                .OnComplete([self, reveal] {
                    UIUnlockHint* hint = self.Get();
                    if (!hint) return;
                    hint->moving_ = false;
                    // If the target was destroyed during the flight, the pop-up just closes.
                    // Otherwise it is switched on and scaled to _scaleValue and back; with the
                    // defaults that is 1.1 and 0.4 s in all. This second tween is not kept in
                    // move_, so closing or reopening the pop-up does not stop it.
                    if (engine::Transform* shown = reveal.Get()) {
                        shown->gameObject()->SetActive(true);
                        engine::TweenShortcuts::Scale(shown, hint->_scaleValue, hint->_scaleTime)
                            .SetEase(engine::Ease::Linear)
                            .SetLoops(2, engine::LoopType::Yoyo);
                    }
                    hint->OnHide();
                });
}
