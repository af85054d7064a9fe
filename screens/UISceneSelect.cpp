/*
 * Runs the restaurant map's frame: the header counters, the title and the entry list, which
 * SelectSceneOSA fills. Opening holds the player, counts the header up to the amounts in GameData
 * and has the list load its data; hiding releases the player again. The list is given a handle
 * back to this screen during OnInit. Other code reaches the map through SceneSelectPort or the
 * slot in UIMain, and can refresh the header and the entries separately.
 */
#include "screens/UISceneSelect.h"

#include "core/ToolClass.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/GameTimeCountUp.h"
#include "screens/PlayerFreeze.h"
#include "screens/ScreenParts.h"
#include "screens/SelectSceneOSA.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UISceneSelect>("UISceneSelect")
                            .Base<BaseUI>()
                            .Field("_colorBtnSprite", &UISceneSelect::_colorBtnSprite)
                            .Field("_grayBtnSprite", &UISceneSelect::_grayBtnSprite)
                            .Field("_topPanel", &UISceneSelect::_topPanel)
                            .Field("_selectSceneOSA", &UISceneSelect::_selectSceneOSA)
                            .Field("_settingBtn", &UISceneSelect::_settingBtn)
                            .Field("_keyPanel", &UISceneSelect::_keyPanel)
                            .Field("_keyCountText", &UISceneSelect::_keyCountText)
                            .Field("_diamondPanel", &UISceneSelect::_diamondPanel)
                            .Field("_diamondCountText", &UISceneSelect::_diamondCountText)
                            .Field("_titleText", &UISceneSelect::_titleText)
                            .Field("_scaleTime", &UISceneSelect::_scaleTime)
                            .Message("ClickSettingBtn", &UISceneSelect::ClickSettingBtn)
                            .Done();

}  // namespace

void UISceneSelect::Awake() {
    // An already assigned map keeps its slot in UIMain; this one registers only when the slot is
    // empty.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiSceneSelect) main->_uiSceneSelect = this;
    Port<SceneSelectPort>::Bind(*this);
}

void UISceneSelect::OnAfterLoad() { Port<SceneSelectPort>::Bind(*this); }

void UISceneSelect::OnDestroy() {
    // The port is released before the base teardown, so it no longer points at this screen while
    // that runs.
    Port<SceneSelectPort>::Unbind(*this);
    BaseUI::OnDestroy();
}

void UISceneSelect::OnInit() {
    BaseUI::OnInit();
    // Lowers the header by UIMain's top offset: a y of 100 with an offset of 40 becomes 60. The
    // move is relative to the current position, so running it twice would lower the header twice.
    if (const UIMain* main = UIMain::inst(); main && main->_offsetTop > 0.0f)
        if (engine::RectTransform* top = _topPanel.Get()) {
            glm::vec3 p = top->localPosition();
            p.y -= main->_offsetTop;
            top->SetLocalPosition(p);
        }
    const engine::Handle<UISceneSelect> self(this);
    if (engine::Button* setting = _settingBtn.Get())
        setting->onClick().AddListener([self] {
            if (UISceneSelect* map = self.Get()) map->ClickSettingBtn();
        });
    ScreenParts::SetText(_titleText, LocalText::Get(1030));
    // Gives the list its way back to this screen, as a handle that resolves to null once the map
    // is gone.
    if (SelectSceneOSA* list = _selectSceneOSA.Get()) list->_map = self;
}

void UISceneSelect::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    PlayerFreeze::Hold(*this);
    RefreshTopUI();
    if (SelectSceneOSA* list = _selectSceneOSA.Get()) list->InitData();
}

void UISceneSelect::OnHide() {
    // The state is tested before anything else because Hide() may be called on a map that made no
    // Hold; the Release below is meant to pair with the Hold in OnShow.
    if (uiState != BaseUIState::SHOW) return;
    BaseUI::OnHide();
    PlayerFreeze::Release(*this);
}

void UISceneSelect::RefreshTopUI() {
    // Both counters start from the text they show, so calling this with unchanged amounts leaves
    // the same numbers in place.
    PlaySceneKeyTextEffect();
    PlayDiamondTextEffect();
}

void UISceneSelect::PlaySceneKeyTextEffect() {
    const GameData* data = GameData::Instance();
    const engine::Handle<engine::Text> text = _keyCountText;
    // The label is written with ValueConvert and read back with CountFromMoneyText, so the two
    // formats have to stay matched; a change to one alone would make the count start from a wrong
    // number.
    GameTimeCountUp::Run(_keyPanel.Get(), UIGame::CountFromMoneyText(ScreenParts::TextOf(text)),
                         data ? data->_keyCount : 0, _scaleTime,
                         [text](int v) { ScreenParts::SetText(text, ToolClass::ValueConvert(v)); });
}

void UISceneSelect::PlayDiamondTextEffect() {
    const GameData* data = GameData::Instance();
    // The handle is copied into the callback, so later steps of the count do not depend on this
    // screen's own pointer.
    const engine::Handle<engine::Text> text = _diamondCountText;
    GameTimeCountUp::Run(_diamondPanel.Get(), UIGame::CountFromMoneyText(ScreenParts::TextOf(text)),
                         data ? data->_diamond : 0, _scaleTime,
                         [text](int v) { ScreenParts::SetText(text, ToolClass::ValueConvert(v)); });
}

void UISceneSelect::RefreshEntries() {
    // Before the list has loaded its data there are no entries to bind again, so the call is
    // skipped; the next OnShow loads them through InitData.
    if (SelectSceneOSA* list = _selectSceneOSA.Get(); list && list->_isInitData) list->Refresh();
}

void UISceneSelect::ClickSettingBtn() {
    // Each link is checked, so a press without a UIMain or an assigned settings screen does
    // nothing.
    if (UIMain* main = UIMain::inst())
        if (BaseUI* setting = main->_uiSetting.Get()) setting->OnOpen();
}
