/*
 * Lays out a question dialog, takes the answer and runs the matching callback. ShowYesNo() stores
 * the callbacks and sets isNeedShut, which decides what Answer() does with a press: run the
 * callback at once and hide, or just record the answer in nClickType for Close() or OnAfterBack()
 * to run later. ShowYesNo() and InitYN() call init() first, because it writes default captions
 * that would overwrite their own.
 */
#include "screens/UIYesNo.h"

#include <cmath>

#include "core/EventTriggerListener.h"
#include "data/LocalText.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "screens/UIMain.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIYesNo>("UIYesNo")
                            .Base<BaseUI>()
                            .Field("bgImg", &UIYesNo::bgImg)
                            .Field("txtTitle", &UIYesNo::txtTitle)
                            .Field("txtDesc", &UIYesNo::txtDesc)
                            .Field("txtYes", &UIYesNo::txtYes)
                            .Field("txtNo", &UIYesNo::txtNo)
                            .Field("btnClose", &UIYesNo::btnClose)
                            .Field("btnYes", &UIYesNo::btnYes)
                            .Field("btnNo", &UIYesNo::btnNo)
                            .Field("type", &UIYesNo::type)
                            .Field("isNeedShut", &UIYesNo::isNeedShut)
                            .Done();

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void PlaceY(engine::Component* part, float y) {
    if (!part) return;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(part->transform())) {
        const glm::vec2 at = rect->anchoredPosition();
        rect->SetAnchoredPosition(glm::vec2(at.x, y));
    }
}

void SetShown(const engine::Handle<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}
}  // namespace

void UIYesNo::OnAfterLoad() {
    // The first dialog to load takes the slot in UIMain; a later one leaves it alone.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->uiYesNo) main->uiYesNo = this;
}

void UIYesNo::OnInit() {
    BaseUI::OnInit();
    init();
}

void UIYesNo::OnShow(const std::any& tuple) { BaseUI::OnShow(tuple); }

void UIYesNo::init() {
    SetText(txtYes, LocalText::Get(1011));
    SetText(txtNo, LocalText::Get(1012));
    SetText(txtDesc, LocalText::Get(1010));
    const engine::Handle<UIYesNo> self(this);
    auto bind = [&](const engine::Handle<engine::Button>& button, void (UIYesNo::*receiver)(engine::SceneObject*)) {
        engine::Button* b = button.Get();
        if (!b) return;
        // onClick is assigned, not added to, so init() can run on each opening without a press
        // being answered twice. The handle makes a press on a destroyed dialog do nothing.
        if (EventTriggerListener* listener = EventTriggerListener::Get(b->gameObject()))
            listener->onClick = [self, receiver](engine::SceneObject* pressed) {
                if (UIYesNo* dialog = self.Get()) (dialog->*receiver)(pressed);
            };
    };
    bind(btnClose, &UIYesNo::onbtnClose);
    bind(btnYes, &UIYesNo::onbtnYes);
    bind(btnNo, &UIYesNo::onbtnNo);
}

void UIYesNo::ShowYesNo(const std::string& title, const std::string& desc, const std::string& yes,
                        const std::string& no, Callback yesCallback, std::any yesParameter, Callback noCallback,
                        std::any noParameter, bool closeAfterClick, bool showClose) {
    init();
    gameObject()->SetActive(true);
    // y is where the next part goes and moves down as parts are placed. With a title 40 high, a
    // description 60 high and both buttons: title at -72, description at -72 - 40 - 26 = -138, no
    // at -138 - 60 - 72 = -270, yes at -270 - 156 = -426, ending at -534, so the background
    // becomes 534 high. An omitted part takes no room.
    float y = kTop;
    if (title.empty()) {
        SetText(txtTitle, "");
    } else if (engine::Text* t = txtTitle.Get()) {
        PlaceY(t, y);
        // The text goes in before preferredHeight() is read, as the height has to be that of the
        // new title.
        t->SetText(title);
        y -= t->preferredHeight() + kTitleGap;
    }
    if (desc.empty()) {
        SetText(txtDesc, "");
    } else if (engine::Text* d = txtDesc.Get()) {
        PlaceY(d, y);
        d->SetText(desc);
        y -= d->preferredHeight() + kDescGap;
    }
    if (no.empty()) {
        SetShown(btnNo, false);
    } else if (engine::Button* b = btnNo.Get()) {
        b->gameObject()->SetActive(true);
        PlaceY(b, y);
        SetText(txtNo, no);
        y -= kNoStep;
    }
    if (yes.empty()) {
        SetShown(btnYes, false);
    } else if (engine::Button* b = btnYes.Get()) {
        b->gameObject()->SetActive(true);
        PlaceY(b, y);
        SetText(txtYes, yes);
        y -= kYesStep;
    }
    yesCall = std::move(yesCallback);
    yesParam = std::move(yesParameter);
    noCall = std::move(noCallback);
    noParam = std::move(noParameter);
    SetShown(btnClose, showClose);
    isNeedShut = closeAfterClick;
    if (engine::Image* bg = bgImg.Get()) {
        engine::RectTransform* rect = bg->rectTransform();
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, std::fabs(y));
    }
}

// Callbacks, positions and isNeedShut stay as they were. A type outside 1 to 3 gets the default
// captions of init() and keeps the title already there.
void UIYesNo::InitYN(int presetType) {
    type = presetType;
    init();
    int title = 0, desc = 0;
    switch (presetType) {
        case 1: title = 1008; desc = 1010; break;
        case 2: title = 1009; desc = 1015; break;
        case 3: title = 1030; desc = 1015; break;
        default: break;
    }
    if (title) {
        SetText(txtTitle, LocalText::Get(title));
        SetText(txtDesc, LocalText::Get(desc));
        SetText(txtYes, LocalText::Get(1011));
        SetText(txtNo, LocalText::Get(1012));
    }
    gameObject()->SetActive(true);
}

void UIYesNo::Answer(int click) {
    nClickType = click;
    // A dialog that stays open keeps the latest press: yes and then no leaves 2 for RunRecorded().
    if (!isNeedShut) return;
    // The callback may show the dialog again with new callbacks; run what was recorded.
    const Callback call = click == 1 ? yesCall : noCall;
    const std::any param = click == 1 ? yesParam : noParam;
    nClickType = 0;
    if (call) call(param);
    OnHide();
}

void UIYesNo::onbtnYes(engine::SceneObject*) { Answer(1); }
void UIYesNo::onbtnNo(engine::SceneObject*) { Answer(2); }

void UIYesNo::onbtnClose(engine::SceneObject*) {
    // Dropping the recorded answer makes closing count as no answer, so neither callback runs.
    nClickType = 0;
    OnHide();
}

void UIYesNo::RunRecorded() {
    // The answer is taken and cleared before the call, so a callback that itself closes the dialog
    // is not called a second time.
    const int click = nClickType;
    nClickType = 0;
    if (click == 2 && noCall) noCall(noParam);
    else if (click == 1 && yesCall) yesCall(yesParam);
}

void UIYesNo::Close() {
    RunRecorded();
    OnHide();
}

void UIYesNo::OnAfterBack() { RunRecorded(); }
