/*
 * Holds the references to the screens and sizes their canvas for a phone or a tablet. Awake
 * publishes the instance and binds UIMainPort, so services can raise a toast or a dialog without
 * knowing the screens. InitUIMain fixes the layout once, while the static size methods and
 * MeasureOffsetTop work out the same choice themselves and can be used earlier. The identity-check
 * calls are passed straight on to MinorGate.
 */
#include "screens/UIMain.h"

#include <cstdint>

#include "data/Port.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Screen.h"
#include "services/MinorGate.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIMain>("UIMain")
                            .Field("_uiGame", &UIMain::_uiGame)
                            .Field("_uiLoading", &UIMain::_uiLoading)
                            .Field("_uiCooking", &UIMain::_uiCooking)
                            .Field("_uiItemUpgrate", &UIMain::_uiItemUpgrate)
                            .Field("_uiSceneSelect", &UIMain::_uiSceneSelect)
                            .Field("_uiOutScene", &UIMain::_uiOutScene)
                            .Field("_uiSetting", &UIMain::_uiSetting)
                            .Field("_uiShop", &UIMain::_uiShop)
                            .Field("_uiHint", &UIMain::_uiHint)
                            .Field("_uiInteract", &UIMain::_uiInteract)
                            .Field("_uiUpgradeHint", &UIMain::_uiUpgradeHint)
                            .Field("_uiNpcOrCook", &UIMain::_uiNpcOrCook)
                            .Field("_uiMenu", &UIMain::_uiMenu)
                            .Field("_uiUnlockHint", &UIMain::_uiUnlockHint)
                            .Field("_uiLevelReward", &UIMain::_uiLevelReward)
                            .Field("_uiThanksLetter", &UIMain::_uiThanksLetter)
                            .Field("_uiPassScene", &UIMain::_uiPassScene)
                            .Field("_uiUnlockScene", &UIMain::_uiUnlockScene)
                            .Field("_uiOfflineReward", &UIMain::_uiOfflineReward)
                            .Field("_uiEditorTool", &UIMain::_uiEditorTool)
                            .Field("_uiExtraReward", &UIMain::_uiExtraReward)
                            .Field("_uiVideoTool", &UIMain::_uiVideoTool)
                            .Field("_uiAddiction", &UIMain::_uiAddiction)
                            .Field("_uiGuide", &UIMain::_uiGuide)
                            .Field("_uiFailHint", &UIMain::_uiFailHint)
                            .Field("uiTextHint", &UIMain::uiTextHint)
                            .Field("uiYesNo", &UIMain::uiYesNo)
                            .Field("_uiDrawCard", &UIMain::_uiDrawCard)
                            .Field("_canvasScaler", &UIMain::_canvasScaler)
                            .Done();
}

// Prefers the wired scaler and falls back to one on this object. The result can still be null, so
// callers check it.
engine::CanvasScaler* UIMain::Scaler() const {
    engine::CanvasScaler* scaler = _canvasScaler.Get();
    if (!scaler) scaler = gameObject()->GetComponent<engine::CanvasScaler>();
    return scaler;
}

// The comparison is strict, and a height of 0 or less counts as a phone. 1080 x 1920 gives 0.5625,
// a phone; 1536 x 2048 gives 0.75, a tablet.
bool UIMain::IsPadScreen(int width, int height) {
    if (height <= 0) return false;
    return static_cast<float>(width) / static_cast<float>(height) > pad_rate;
}

namespace {
// The same test as InitUIMain's.
bool PadScreen() {
    return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) > 0.63f;
}
}  // namespace

int UIMain::UIWidth() {
    const UIMain* main = inst();
    // isPad is still its default before InitUIMain, so the screen is measured directly until
    // inited_ is set.
    const bool pad = main && main->inited_ ? main->isPad : PadScreen();
    return pad ? 1600 : 1080;
}

int UIMain::UIHeight() {
    const int width = engine::Screen::width();
    if (width <= 0) return 1920;
    // The product is taken in 64 bits so that it cannot overflow int before the division. On a
    // 1170 x 2532 phone, 2532 * 1080 / 1170 is 2337.2, returned as 2337.
    return static_cast<int>(static_cast<long long>(engine::Screen::height()) * UIWidth() / width);
}

void UIMain::InitUIMain() {
    // The layout is chosen once, so a screen that changes size later keeps its first reference
    // resolution.
    if (inited_) return;
    inited_ = true;
    engine::CanvasScaler* scaler = Scaler();
    // The scaler is off while its reference changes and is switched on again only with the new
    // value in place. isPad must be set before that value is picked.
    if (scaler) scaler->SetEnabled(false);
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    w_h_rate = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    isPad = IsPadScreen(width, height);
    if (scaler) {
        scaler->SetReferenceResolution(isPad ? glm::vec2(padUIWidth, padUIHeight)
                                             : glm::vec2(defaultUIWidth, defaultUIHeight));
        scaler->SetEnabled(true);
    }
}

// Turns the inset from device pixels into UI units by dividing by the canvas scale. On a 1440 x
// 3200 phone with a safe area at y 80 and 3000 high, 120 pixels remain at the top; at a
// width-based scale of 1440 / 1080 that is 90 units.
float UIMain::MeasureOffsetTop() const {
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    if (width <= 0 || height <= 0) return 0.0f;
    const engine::Rect safe = engine::Screen::safeArea();
    // The safe area's y counts from the bottom edge, so taking off y and the height leaves just
    // the strip above it.
    const float insetPixels = static_cast<float>(height) - safe.height - safe.y;
    if (insetPixels <= 0.0f) return 0.0f;
    // The canvas as it is laid out once the reference size for this screen is in force: a
    // screen measured before that would count a tablet's inset in phone units.
    const bool pad = IsPadScreen(width, height);
    const glm::vec2 reference = pad ? glm::vec2(padUIWidth, padUIHeight) : glm::vec2(defaultUIWidth, defaultUIHeight);
    const engine::CanvasScaler* scaler = Scaler();
    // Scale by width alone, used when there is no scaler or it is in another mode. Otherwise the
    // scaler's own formula replaces it, so that its width and height matching is respected.
    float factor = static_cast<float>(width) / reference.x;
    if (scaler && scaler->uiScaleMode() == engine::CanvasScaler::ScaleMode::ScaleWithScreenSize)
        factor = engine::CanvasScaler::ScaleWithScreenSize(glm::vec2(width, height), reference, scaler->matchWidthOrHeight());
    // Written as a negation so that NaN is rejected too, not just zero and negative factors.
    if (!(factor > 0.0f)) return 0.0f;
    return insetPixels / factor;
}

void UIMain::Start() { _offsetTop = MeasureOffsetTop(); }

void UIMain::Awake() {
    // The latest registry to wake replaces an earlier one.
    _instance = this;
    Port<UIMainPort>::Bind(*this);
}

void UIMain::OnDestroy() { Port<UIMainPort>::Unbind(*this); }

// These wrappers hold no state. The first three look up the identity-check screen at each call and
// pass null on when it is not set.
void UIMain::ChannelNameMgr() { MinorGate::ChannelNameMgr(_uiAddiction.Get()); }
void UIMain::CheckAccountUI(const std::string& channel) { MinorGate::CheckAccountUI(_uiAddiction.Get(), channel); }
void UIMain::FCMPageMgr() { MinorGate::FCMPageMgr(_uiAddiction.Get()); }
void UIMain::ShowFcmNew() { MinorGate::ShowFcmNew(); }
void UIMain::OnFcmYes(const std::any& parameter) { MinorGate::OnFcmYes(parameter); }
int UIMain::CheckNetwork() { return MinorGate::CheckNetwork(); }

// Without a toast the text is dropped silently.
void UIMain::ShowHint(const std::string& text) {
    if (UITextHint* hint = uiTextHint.Get()) hint->ShowHint(text, "");
}

void UIMain::ShowYesNo(const std::string& title, const std::string& desc, const std::string& yes, const std::string& no,
                       Answer yesCall, std::any yesParam, Answer noCall, std::any noParam, bool closeAfterClick,
                       bool showClose) {
    UIYesNo* dialog = uiYesNo.Get();
    // Without a dialog nothing is shown and neither answer is called, so a caller must not count
    // on getting one.
    if (!dialog) return;
    // Opening comes first, so nothing it does can overwrite the texts and answers set next.
    dialog->OnOpen();
    dialog->ShowYesNo(title, desc, yes, no, std::move(yesCall), std::move(yesParam), std::move(noCall),
                      std::move(noParam), closeAfterClick, showClose);
}
