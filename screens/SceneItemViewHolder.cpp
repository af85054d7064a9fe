/*
 * Finds the views of one map entry, fills them from the game data and answers its button. The
 * owner sets root and _map first, then calls CollectViews once, and BindSceneData followed by
 * RefreshUI for each row shown. RefreshUI gathers the restaurant's state, lets Describe turn it
 * into a Look and writes that to the views. The click handler reads the state back from whichever
 * of the lock and unlock parts is active, so what RefreshUI last showed decides what a click does.
 */
#include "screens/SceneItemViewHolder.h"

#include <algorithm>

#include "core/CFunc.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/SceneKeyUnlock.h"
#include "engine/object/SceneObject.h"
#include "screens/UIFailHint.h"
#include "screens/UISceneSelect.h"
#include "simulation/GameManager.h"

namespace {
// A null root, a path that is not found and a missing component all end in an empty handle, which
// the users of the views test before each access.
template <typename T>
engine::Handle<T> At(engine::SceneObject* root, const char* path) {
    engine::SceneObject* found = root ? root->FindChild(path) : nullptr;
    return engine::Handle<T>(found ? found->GetComponent<T>() : nullptr);
}
void Show(engine::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
}
}  // namespace

SceneItemViewHolder::Look SceneItemViewHolder::Describe(bool unlocked, int drawn, int total, int keys) {
    Look look;
    if (!unlocked) {
        look.frame = "CardIcon/Scene/Frame/lock";
        // An unlock costs one key, so with 0 keys the button turns grey. It still takes clicks;
        // ClickUnlockBtn then shows a hint.
        look.colourButton = keys >= 1;
        look.greyIcon = true;
        return look;
    }
    look.frame = "CardIcon/Scene/Frame/unlock";
    look.progressShown = true;
    look.colourButton = true;
    // The casts avoid integer division, which would turn 3 of 12 into 0 instead of 0.25. The clamp
    // keeps the bar at full when more cards are drawn than the total.
    look.fill = total > 0 ? std::clamp(static_cast<float>(drawn) / static_cast<float>(total), 0.0f, 1.0f) : 0.0f;
    // Comparing with exactly 1 works because equal counts divide to 1 and larger ones are clamped
    // to it: 12 of 12 shows text 285, 11 of 12 shows "11/12".
    look.progressText =
        total > 0 && look.fill == 1.0f ? LocalText::Get(285) : std::to_string(drawn) + "/" + std::to_string(total);
    return look;
}

void SceneItemViewHolder::CollectViews() {
    engine::SceneObject* r = root.Get();
    _sceneIconImage = At<engine::Image>(r, "Image_sceneIcon");
    _selectFrameImage = At<engine::Image>(r, "Image_frame");
    _titleText = At<engine::Text>(r, "Text_title");
    _unlockBtn = At<engine::Button>(r, "Button_unlock");
    _unlockBtnBgImage = At<engine::Image>(r, "Button_unlock");
    _btnLockRect = At<engine::RectTransform>(r, "Button_unlock/Lock");
    _btnUnLockRect = At<engine::RectTransform>(r, "Button_unlock/Unlock");
    _keyText = At<engine::Text>(r, "Button_unlock/Lock/Text_count");
    _progressPanel = At<engine::Image>(r, "Image_proBg");
    _progressFillImage = At<engine::Image>(r, "Image_proBg/Image_proFill");
    _progressText = At<engine::Text>(r, "Image_proBg/Text_progress");
    // The holder lives in the list, which outlives its buttons' listeners only as long as the map.
    if (engine::Button* button = _unlockBtn.Get())
        button->onClick().AddListener([this, map = _map] {
            if (map.Get()) ClickUnlockBtn();
        });
}

void SceneItemViewHolder::BindSceneData(const SceneData& sceneData) {
    _curSceneData = sceneData;
    _bindSceneName = sceneData.name;
}

void SceneItemViewHolder::RefreshUI() {
    const GameData* data = GameData::Instance();
    if (!data) return;
    if (engine::Image* icon = _sceneIconImage.Get()) icon->SetSprite("CardIcon/Scene/Icon/" + _bindSceneName);
    const auto& unlockedList = *data->_unlockSceneList;
    const bool unlocked = std::find(unlockedList.begin(), unlockedList.end(), _bindSceneName) != unlockedList.end();
    // A restaurant without an entry in the card dictionary counts as 0 drawn.
    const auto* cards = data->_unlockCardDic->get(_bindSceneName);
    const int drawn = cards ? static_cast<int>(cards->size()) : 0;
    const Look look = Describe(unlocked, drawn, Common::GetSceneCardNum(_bindSceneName), data->_keyCount);
    if (engine::Image* frame = _selectFrameImage.Get()) frame->SetSprite(look.frame);
    Show(_progressPanel.Get(), look.progressShown);
    if (engine::Image* fill = _progressFillImage.Get()) fill->SetFillAmount(look.fill);
    // The look of a locked restaurant has no text, so its hidden label is left as it was.
    if (engine::Text* text = _progressText.Get(); text && unlocked) text->SetText(look.progressText);
    const UISceneSelect* map = _map.Get();
    if (engine::Image* bg = _unlockBtnBgImage.Get(); bg && map)
        bg->SetSprite(look.colourButton ? map->_colorBtnSprite : map->_grayBtnSprite);
    if (engine::Image* icon = _sceneIconImage.Get()) icon->SetGreyscale(look.greyIcon);
    // nameA holds the key of the localised name, not the name itself.
    if (engine::Text* title = _titleText.Get()) title->SetText(LocalText::Get(CFunc::ObjToInt32(_curSceneData.nameA)));
    // Exactly one of the two parts is switched on; ClickUnlockBtn depends on that.
    Show(_btnUnLockRect.Get(), unlocked);
    Show(_btnLockRect.Get(), !unlocked);
    if (engine::Text* key = _keyText.Get()) key->SetText("1");
}

void SceneItemViewHolder::ClickUnlockBtn() {
    UISceneSelect* map = _map.Get();
    const engine::RectTransform* lock = _btnLockRect.Get();
    const engine::RectTransform* unlock = _btnUnLockRect.Get();
    if (lock && lock->gameObject()->activeSelf()) {
        switch (SceneKeyUnlock::Unlock(_bindSceneName)) {
            case SceneKeyUnlock::Result::NoKey: UIFailHint::Show(1035); return;
            case SceneKeyUnlock::Result::Refused: return;
            case SceneKeyUnlock::Result::Unlocked: break;
        }
        if (map) {
            map->RefreshTopUI();
            map->RefreshEntries();
        } else {
            RefreshUI();
        }
        // Unlocking and travelling take separate clicks. Without this return the refreshed entry
        // would already show its unlock part, and the same click would go on to load the
        // restaurant.
        return;
    }
    if (!unlock || !unlock->gameObject()->activeSelf()) return;
    // The player is already in this restaurant, so closing the map is enough and nothing is
    // loaded.
    if (_bindSceneName == Common::GetCurSceneName()) {
        if (map) map->OnHide();
    } else if (GameManager* flow = GameManager::Instance()) {
        flow->LoadSceneByName(_bindSceneName);
    }
}
