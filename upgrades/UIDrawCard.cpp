/*
 * Runs one card draw from opening to closing while game time stands still. stage_ leads it: OnShow
 * waits for the draw press, ClickDrawBtn deals the cards, AniFinish offers the choice, and then
 * either the free card or all the cards are taken, an advert or the tutorial first turning the
 * extra ones. The handlers check the stage, so a late press or reward has no effect. The routines
 * wait in real seconds because the time scale is 0. OnHide undoes what OnShow set: time scale,
 * player hold, panel sorting and reward handler.
 */
#include "upgrades/UIDrawCard.h"

#include <algorithm>
#include <utility>

#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UpgradeLevels.h"
#include "data/UserData.h"
#include "engine/frame/Time.h"
#include "engine/layout/ContentSizeFitter.h"
#include "engine/layout/HorizontalLayoutGroup.h"
#include "engine/layout/LayoutSystem.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIFailHint.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "services/AdsManager.h"
#include "services/MyAds.h"
#include "services/TDAnalytic.h"
#include "simulation/GameManager.h"
#include "simulation/NoviceController.h"
#include "simulation/ports/GuidePort.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIDrawCard>("UIDrawCard")
                            .Base<BaseUI>()
                            .Field("basePanel", &UIDrawCard::basePanel)
                            .Field("_drawBtn", &UIDrawCard::_drawBtn)
                            .Field("_clickDrawCardText", &UIDrawCard::_clickDrawCardText)
                            .Field("choosePanel", &UIDrawCard::choosePanel)
                            .Field("_content", &UIDrawCard::_content)
                            .Field("_chooseCardText", &UIDrawCard::_chooseCardText)
                            .Field("_getBtn", &UIDrawCard::_getBtn)
                            .Field("_btnAdsRect", &UIDrawCard::_btnAdsRect)
                            .Field("_btnGetRect", &UIDrawCard::_btnGetRect)
                            .Field("_refuseBtn", &UIDrawCard::_refuseBtn)
                            .Field("_bottomAdaptiveArea", &UIDrawCard::_bottomAdaptiveArea)
                            .Field("_cardItem", &UIDrawCard::_cardItem)
                            .Done();

// Switches a scene object itself, or the object that carries a component; an unset or dead handle
// is ignored.
template <class T>
void SetShown(const engine::Handle<T>& handle, bool shown) {
    if (T* c = handle.Get()) {
        // Resolved at compile time, so gameObject() is not required of SceneObject.
        if constexpr (std::is_same_v<T, engine::SceneObject>)
            c->SetActive(shown);
        else
            c->gameObject()->SetActive(shown);
    }
}

// The test for an empty name matters: two empty names would compare equal and pass for the first
// scene.
bool FirstScene() {
    const std::string scene = Common::GetCurSceneName();
    return !scene.empty() && scene == Common::GetFirstSceneName();
}

bool NoviceOn() {
    const NoviceController* novice = NoviceController::Instance();
    return novice && novice->isOpenNovice;
}

bool KeyOwned(const GameData& data, const std::string& scene) {
    const TextList* keys = data._sceneKeyList.get();
    return keys && std::find(keys->begin(), keys->end(), scene) != keys->end();
}
}  // namespace

void UIDrawCard::Awake() {
    _instance = this;
    Port<DrawCardPort>::Bind(*this);
}

// Sets the same two links as Awake; both lie outside this object, in a static and in a port.
void UIDrawCard::OnAfterLoad() {
    _instance = this;
    Port<DrawCardPort>::Bind(*this);
}

// The port lets go of this screen before the base class tears it down.
void UIDrawCard::OnDestroy() {
    Port<DrawCardPort>::Unbind(*this);
    BaseUI::OnDestroy();
}

// The draw button is not wired here, because its listener is taken off after each draw and put
// back by OnShow.
void UIDrawCard::OnInit() {
    BaseUI::OnInit();
    if (engine::Button* refuse = _refuseBtn.Get()) refuse->onClick().AddListener([this] { GetFreeCard(); });
    if (engine::Button* get = _getBtn.Get()) get->onClick().AddListener([this] { ClickGetBtn(); });
    if (engine::Text* label = _clickDrawCardText.Get()) label->SetText(LocalText::Get(1001));
    if (engine::Text* label = _chooseCardText.Get()) label->SetText(LocalText::Get(1002));
    // Read once, before any shift for the banner, so that OnShow can start from the resting place
    // each time.
    if (engine::RectTransform* area = _bottomAdaptiveArea.Get()) _frameDefPos = area->localPosition();
}

// Gathers what CardDraw::Build decides from: the level cards, this scene's progress and the
// tutorial flags. Without game data or an entry for the scene, the drawn and placed cards keep
// their defaults.
CardDraw::State UIDrawCard::CurrentState() {
    CardDraw::State state;
    const std::string scene = Common::GetCurSceneName();
    const GameData* data = GameData::Instance();
    for (const auto& [level, cards] : Common::GetLevelCardDic()) state.levels[level] = cards;
    if (data) {
        if (const auto* drawn = data->_unlockCardDic->get(scene)) state.drawn = *drawn;
        if (const auto* placed = data->_unlockFurnitureDic->get(scene)) state.placed = *placed;
        state.keyOwned = KeyOwned(*data, scene);
    }
    state.sceneCardNum = Common::GetSceneCardNum(scene);
    state.firstScene = FirstScene();
    // A tutorial step counts as done when its key exists, whatever value is stored.
    state.firstGuideDone = engine::StoredSettings::HasKey("FirstCardGuide");
    state.secondGuideDone = engine::StoredSettings::HasKey("SecondCardGuide");
    state.thirdGuideDone = engine::StoredSettings::HasKey("ThirdCardGuide");
    return state;
}

void UIDrawCard::OnShow(const std::any& tuple) {
    // One draw at a time: a second opening while this one is up would capture the stopped time
    // scale and freeze the game for good when it closes.
    if (showing()) {
        Fun::LogWarning("UIDrawCard: already open; the opening is dropped");
        return;
    }
    // The pointer form of any_cast gives null instead of throwing, so an empty or non-int argument
    // counts as a score of 0.
    const int* boxed = std::any_cast<int>(&tuple);
    const int score = boxed ? *boxed : 0;
    // The bottom banner opens after a few closed draws; the buttons stand clear of it.
    if (engine::RectTransform* area = _bottomAdaptiveArea.Get()) {
        const MyAds* ads = MyAds::Existing();
        const bool banner = ads && ads->_gameOpenBanner;
        // Set from the resting place, so shifts never add up: with a height of 120, a y of 40
        // becomes 160, and returns to 40 at an opening without the banner.
        area->SetLocalPosition(_frameDefPos + glm::vec3(0.0f, banner ? static_cast<float>(UIMain::bannerHeight) : 0.0f, 0.0f));
    }
    BaseUI::OnShow(tuple);
    clickBtn = false;
    if (UserData::inst()) UserData::inst()->SetLaunchDrawCard(true);
    scoreCount = score;
    // The score goes in negated, so 30 is passed as -30.
    if (GameData* data = GameData::Instance()) data->RefreshLevelScore(-score);
    // The bar shows full while the draw is open; OnHide puts the real ratio back.
    Port<HudPort>::Get().RefreshLevelProgress(1.0f);
    HighLightingDataViews(true);

    HintListInit();
    ClearCards();
    _draw = {};
    SetShown(basePanel, true);
    if (engine::Button* draw = _drawBtn.Get()) {
        // An opening that closed without a draw leaves its listener behind; removing it first
        // keeps a press from firing twice.
        draw->onClick().RemoveAllListeners();
        draw->onClick().AddListener([this] { ClickDrawBtn(); });
    }
    // These stay hidden until AniFinish knows which kind of draw it is.
    SetShown(_getBtn, false);
    SetShown(_refuseBtn, false);
    SetShown(choosePanel, false);
    PlayerFreeze::Hold(*this);

    const GameData* data = GameData::Instance();
    // The hint needs the tutorial, the first scene, exactly 5 cards and no stored key.
    if (NoviceOn() && FirstScene() && data && data->CardNum() == 5 &&
        !engine::StoredSettings::HasKey("ClickDrawCardGuide")) {
        SetShown(_clickDrawCardText, false);
        engine::RectTransform* guide = nullptr;
        if (engine::Button* draw = _drawBtn.Get())
            if (engine::SceneObject* child = draw->gameObject()->FindChild("Guide"))
                guide = child->GetComponent<engine::RectTransform>();
        Port<GuidePort>::Get().OpenGuideMask(2, guide);
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 500.0f, 0.0f), 1001, {}, true);
        // Stored as soon as the hint is up, so it appears only once.
        engine::StoredSettings::SetInt("ClickDrawCardGuide", 1);
    } else {
        SetShown(_clickDrawCardText, true);
    }
    TDAnalytic::EnterDrawCard();

    // Must be read before the scale is set to 0, or closing would restore 0.
    _timeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    stage_ = Stage::WaitDraw;
    // The handler looks the screen up when the reward lands instead of capturing this, as the
    // screen may be gone by then.
    if (MyAds* ads = MyAds::Instance())
        ads->SetRewardHandler(ERewardAdsCallBack::ExtraCard, [] {
            if (UIDrawCard* screen = UIDrawCard::inst()) screen->RotateExtraCards();
        });
}

// Holds a single opening, which OnHide carries out after closing; a second call before that
// replaces the first value.
void UIDrawCard::DelayOpen(int targetValue) {
    _extraValue = targetValue;
    hasDelay = true;
}

void UIDrawCard::ClickDrawBtn() {
    if (stage_ != Stage::WaitDraw) return;
    // The draw is decided at the press, not at the opening, from the state at that moment.
    CardDraw::State state = CurrentState();
    _draw = CardDraw::Build(state);
    if (_draw.kind == CardDraw::Kind::FirstGuide) Port<GuidePort>::Get().Hide();
    SetShown(choosePanel, true);
    const engine::SceneObject* prefab = _cardItem.Get();
    engine::RectTransform* content = _content.Get();
    // Checking the template for a CardItem here is what lets the loop below use each copy's
    // CardItem without a test.
    if (!prefab || !content || !prefab->GetComponent<CardItem>()) {
        // Without views nothing could land: close rather than stand still at time scale 0.
        Fun::LogError("UIDrawCard: no card template or card area; the draw closes untaken");
        OnHide();
        return;
    }
    stage_ = Stage::Flying;
    // The layout places the new cards; it is switched off again once they are placed.
    SetCardLayout(true);
    // The count indexes _draw.cards directly, so it must not exceed the number of cards built.
    const int count = ThisTimeCardsCount();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* copy = engine::SceneObject::Instantiate(prefab, content->gameObject());
        copy->SetActive(true);
        CardItem* card = copy->GetComponent<CardItem>();
        // The index matters later: card 0 is the free one, and those from 1 on are the extra
        // cards.
        card->Init(_draw.cards[static_cast<std::size_t>(i)], i, this);
        _curCardItemList.emplace_back(card);
    }
    StartRoutine(WaitCardGenFinish(), "WaitCardGenFinish");
}

engine::Routine UIDrawCard::WaitCardGenFinish() {
    // The cards are dealt, so the button has to stay dead until OnShow wires it again.
    if (engine::Button* draw = _drawBtn.Get()) draw->onClick().RemoveAllListeners();
    SetShown(_clickDrawCardText, false);
    SetShown(_chooseCardText, false);
    co_await engine::WaitForNextFrame{};
    // The frame's layout pass has placed the cards unless the draw began after it ran: make sure,
    // then freeze the places, as the fly-in starts from where each card stands.
    if (engine::RectTransform* content = _content.Get()) engine::LayoutSystem::ForceRebuild(content);
    SetCardLayout(false);
    for (const auto& handle : _curCardItemList)
        if (CardItem* card = handle.Get()) card->StartAni();
}

// An enabled layout group places its children itself and would pull flying cards back, so it is on
// only while cards are being placed. The size fitter is switched with it to keep the area's width
// steady.
void UIDrawCard::SetCardLayout(bool on) {
    engine::RectTransform* content = _content.Get();
    if (!content) return;
    engine::SceneObject* area = content->gameObject();
    if (auto* fitter = area->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(on);
    if (auto* layout = area->GetComponent<engine::HorizontalLayoutGroup>()) layout->SetEnabled(on);
}

// Reading the layout group is enough, since SetCardLayout switches it together with the fitter.
bool UIDrawCard::cardLayoutOn() const {
    const engine::RectTransform* content = _content.Get();
    const auto* layout = content ? content->gameObject()->GetComponent<engine::HorizontalLayoutGroup>() : nullptr;
    return layout && layout->enabled();
}

engine::Transform* UIDrawCard::DrawButtonTransform() const {
    const engine::Button* draw = _drawBtn.Get();
    return draw ? draw->gameObject()->transform() : nullptr;
}

void UIDrawCard::HideBasePanel() { SetShown(basePanel, false); }

// The face's own active flag serves as state: AniFinish sets it, RotateExtraCardsCor clears it,
// and ClickGetBtn and RotateExtraCards branch on it.
bool UIDrawCard::advertFace() const {
    const engine::SceneObject* face = _btnAdsRect.Get();
    return face && face->activeSelf();
}

// The first call moves the stage on from Flying, so further calls for the same draw do nothing.
void UIDrawCard::AniFinish() {
    if (stage_ != Stage::Flying) return;
    // Plain means the get button takes the cards without an advert and no free card is offered; it
    // holds for the first two tutorial draws and a scene key.
    bool plain = true;
    if (_draw.kind == CardDraw::Kind::FirstGuide) {
        Port<GuidePort>::Get().OpenGuideMask(1, _getBtn ? _getBtn->GetComponent<engine::RectTransform>() : nullptr);
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 500.0f, 0.0f), 1002, {}, true);
        // Only the first card is raised above the mask here; the second tutorial draw raises them
        // all.
        SortCardsAboveSpotlight(1);
    } else if (_draw.kind == CardDraw::Kind::SecondGuide) {
        Port<GuidePort>::Get().OpenGuideMask(1, _getBtn ? _getBtn->GetComponent<engine::RectTransform>() : nullptr);
        SortCardsAboveSpotlight(_curCardItemList.size());
    } else if (_draw.kind != CardDraw::Kind::SceneKey) {
        // A normal draw (and the third tutorial draw): the advert face and the free card.
        plain = false;
    }
    SetShown(_chooseCardText, !plain);
    SetShown(_btnAdsRect, !plain);
    SetShown(_btnGetRect, plain);
    SetShown(_refuseBtn, !plain);
    SetShown(_getBtn, true);
    stage_ = Stage::Choosing;
}

// Does nothing without the guide's canvas; a count larger than the number of cards stops at the
// last one.
void UIDrawCard::SortCardsAboveSpotlight(std::size_t count) {
    const UIMain* main = UIMain::inst();
    const UIGuide* guide = main ? main->_uiGuide.Get() : nullptr;
    const engine::Canvas* spotlight = guide ? guide->GetComponent<engine::Canvas>() : nullptr;
    if (!spotlight) return;
    for (std::size_t i = 0; i < count && i < _curCardItemList.size(); ++i)
        if (CardItem* card = _curCardItemList[i].Get()) card->SortAbove(*spotlight);
}

// One button with three meanings: the tutorial's free reveal, the request for an advert, and
// taking all the cards.
void UIDrawCard::ClickGetBtn() {
    // AdvertPending is let through so that the advert can be asked for again if it ended without a
    // reward.
    if (stage_ != Stage::Choosing && stage_ != Stage::AdvertPending && stage_ != Stage::Revealed) return;
    const GameData* data = GameData::Instance();
    // The first press in the second tutorial draw turns the extra cards without an advert. The
    // index is then 1, so the next press goes on to take them.
    if (_draw.kind == CardDraw::Kind::SecondGuide && FirstScene() && data && data->CardNum() == 6 &&
        secondGuideClickGetIndex == 0) {
        StartRoutine(RotateExtraCardsCor(), "RotateExtraCardsCor");
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 500.0f, 0.0f), 1026, {}, true);
        secondGuideClickGetIndex = 1;
        return;
    }
    if (advertFace()) {
        AdsManager* bridge = AdsManager::Ensure();
        MyAds* ads = MyAds::Instance();
        if (bridge && ads && bridge->IsRewardedAdReady()) {
            // Set before the call: a reward arriving during it sets Revealed, which a later
            // assignment would overwrite.
            stage_ = Stage::AdvertPending;
            ads->OnShowRewardAds(ERewardAdsCallBack::ExtraCard, nullptr);
        } else {
            // With no advert ready the stage stays as it was, so the free card can still be taken.
            UIFailHint::Show(224);
        }
        return;
    }
    // Lets the cards of a draw be taken once, however often the button is pressed.
    if (!clickBtn) {
        clickBtn = true;
        stage_ = Stage::Taking;
        StartRoutine(GetAllCardCor(), "GetAllCardCor");
    }
}

void UIDrawCard::RotateExtraCards() {
    // A reward that lands after the draw closed, or for a draw not waiting on it, gives nothing.
    if (!showing() || clickBtn || !advertFace() || (stage_ != Stage::Choosing && stage_ != Stage::AdvertPending)) {
        Fun::LogWarning("UIDrawCard: an extra-card reward with no draw waiting for it is ignored");
        return;
    }
    // The routine sets this too, but only a frame later, and the advert face is still up until
    // then; setting it now turns away a second reward in between.
    stage_ = Stage::Revealed;
    StartRoutine(RotateExtraCardsCor(), "RotateExtraCardsCor");
}

// Also started straight from ClickGetBtn in the tutorial, which leaves the stage alone, so the
// routine sets it itself.
engine::Routine UIDrawCard::RotateExtraCardsCor() {
    co_await engine::WaitForNextFrame{};
    SetShown(_btnAdsRect, false);
    SetShown(_btnGetRect, true);
    SetShown(_refuseBtn, false);
    stage_ = Stage::Revealed;
    // Starts at 1, as card 0 is not turned. Each card finishes before the next starts: with a
    // _rotateTime of 0.2, every extra card takes 0.4 seconds.
    for (std::size_t i = 1; i < _curCardItemList.size(); ++i) {
        CardItem* card = _curCardItemList[i].Get();
        if (!card) continue;
        card->RotateSelf(true);
        co_await engine::WaitForSecondsRealtime{2.0f * card->_rotateTime};
    }
}

// Applies all the cards first and shows the outcomes afterwards; the views that come up are
// collected for OnHide to send on their way.
void UIDrawCard::Take(const std::vector<Card>& cards) {
    const std::vector<CardEffects::Outcome> outcomes = CardEffects::Take(cards);
    CardEffects::ShowInScene(outcomes, [this](engine::SceneObject* view, engine::Transform* target) {
        AddHintList(view, target);
    });
}

void UIDrawCard::AddHintList(engine::SceneObject* view, engine::Transform* target) {
    if (!view) return;
    const engine::Handle<engine::SceneObject> handle(view);
    // A view already in the list keeps its first target, so it flies only once.
    for (const auto& entry : _needHintList)
        if (entry.first == handle) return;
    _needHintList.emplace_back(handle, engine::Handle<engine::Transform>(target));
}

// With override sorting on, a nested canvas is drawn by its own order instead of its parent's;
// OnShow switches this on for the HUD's data panels and OnHide switches it off.
void UIDrawCard::HighLightingDataViews(bool isHigh) {
    UIGame* hud = UIGame::Registered();
    if (!hud) return;
    for (engine::RectTransform* panel : hud->DataViews())
        if (engine::Canvas* canvas = panel ? panel->gameObject()->GetComponent<engine::Canvas>() : nullptr)
            canvas->SetOverrideSorting(isHigh);
}

engine::Routine UIDrawCard::GetAllCardCor() {
    // Every card's change is saved before any of them animates.
    Take(_draw.cards);
    // The cards leave one after another: three with a _hideTime of 0.5 take 1.5 seconds before the
    // screen closes.
    for (const auto& handle : _curCardItemList) {
        CardItem* card = handle.Get();
        if (!card) continue;
        card->PlayGetAni();
        co_await engine::WaitForSecondsRealtime{card->_hideTime};
    }
    OnHide();
}

void UIDrawCard::GetFreeCard() {
    // An advert that ended without its reward leaves the free card to take.
    if (clickBtn || (stage_ != Stage::Choosing && stage_ != Stage::AdvertPending)) return;
    SetShown(_getBtn, false);
    // From here RotateExtraCards refuses a reward that arrives late, so the free card and the
    // extra ones cannot both be given.
    clickBtn = true;
    stage_ = Stage::Taking;
    StartRoutine(GetFreeCardCor(), "GetFreeCardCor");
}

// Turns the extra cards to show what is being left, fades them out, and then takes card 0 alone.
engine::Routine UIDrawCard::GetFreeCardCor() {
    for (std::size_t i = 1; i < _curCardItemList.size(); ++i) {
        CardItem* card = _curCardItemList[i].Get();
        if (!card) continue;
        card->RotateSelf(true);
        co_await engine::WaitForSecondsRealtime{2.0f * card->_rotateTime};
    }
    co_await engine::WaitForSecondsRealtime{0.5f};
    for (std::size_t i = 1; i < _curCardItemList.size(); ++i)
        if (CardItem* card = _curCardItemList[i].Get()) card->PlayFadeAni();
    CardItem* first = _curCardItemList.empty() ? nullptr : _curCardItemList[0].Get();
    // With a fadeTime of 1 the wait is 0.6 seconds; without a first card it is 1.2.
    co_await engine::WaitForSecondsRealtime{0.6f * (first ? first->fadeTime : 2.0f)};
    for (std::size_t i = 1; i < _curCardItemList.size(); ++i)
        if (CardItem* card = _curCardItemList[i].Get()) card->gameObject()->SetActive(false);
    if (!_draw.cards.empty()) Take({_draw.cards.front()});
    // Looked up again because the card may have been destroyed during the waits.
    first = _curCardItemList.empty() ? nullptr : _curCardItemList[0].Get();
    const float hide = first ? first->_hideTime : 0.5f;
    if (first) first->PlayGetAni();
    co_await engine::WaitForSecondsRealtime{hide};
    OnHide();
    // Comes after OnHide, so the time scale and the player's hold are already restored when the
    // advert is asked for.
    if (MyAds* ads = MyAds::Instance()) ads->OnShowInterstitialAds("time");
}

// Runs at opening and at closing, so no card of an earlier draw is left among the new ones.
void UIDrawCard::ClearCards() {
    for (const auto& handle : _curCardItemList)
        if (CardItem* card = handle.Get()) engine::SceneObject::Destroy(card->gameObject());
    _curCardItemList.clear();
    // The next draw is laid out afresh, however this one ended.
    SetCardLayout(true);
}

void UIDrawCard::OnHide() {
    // A second call would count the draw twice and set the time scale again.
    if (!showing()) return;
    BaseUI::OnHide();
    stage_ = Stage::Closed;
    HighLightingDataViews(false);
    // The views of new staff and dishes fly to their buttons; a view gone meanwhile is skipped.
    const auto hints = std::exchange(_needHintList, {});
    // The list was emptied before this loop, so a following draw starts without old hints.
    for (const auto& [view, target] : hints)
        if (engine::SceneObject* v = view.Get())
            if (UIGame* hud = UIGame::Registered()) hud->RecycleHintView(v, target.Get());
    GameData* data = GameData::Instance();
    if (data) {
        // A score of 30 against a target of 120 gives 0.25; a score of 150 is held at 1.
        const std::optional<int> target = Common::GetTargetByCardNum(data->CardNum());
        // A target of 0 or less (or none) shows a full bar, never a division by it.
        float ratio = 1.0f;
        if (target && *target > 0)
            ratio = std::clamp(static_cast<float>(data->CurScore()) / static_cast<float>(*target), 0.0f, 1.0f);
        Port<HudPort>::Get().RefreshLevelProgress(ratio);
    }
    ClearCards();
    // Another open screen (the cooking list, a forced dialogue) keeps the player where it is.
    PlayerFreeze::Release(*this);
    // Must come before the delayed opening below, whose OnShow saves the current scale and would
    // otherwise save 0.
    engine::Time::SetTimeScale(_timeScale);
    // Also has to precede the delayed opening, or it would remove the handler which that opening
    // sets.
    if (MyAds* ads = MyAds::Existing()) ads->SetRewardHandler(ERewardAdsCallBack::ExtraCard, {});
    if (UserData::inst()) UserData::inst()->SetDrawCard(UserData::inst()->drawCard() + 1);
    if (hasDelay) {
        // Cleared before OnOpen, or the close of that draw would open another, without end.
        hasDelay = false;
        OnOpen(_extraValue);
    }
    // Points to the map while only one scene is unlocked and a key is held. The stored flag is
    // read but not written here, so the hint returns at later closings until the flag exists.
    if (NoviceOn() && data && data->_unlockSceneList && data->_unlockSceneList->size() == 1 && data->_keyCount != 0 &&
        !engine::StoredSettings::HasKey("MapGuide")) {
        UIGame* hud = UIGame::Registered();
        engine::Button* map = hud ? hud->_mapBtn.Get() : nullptr;
        Port<GuidePort>::Get().OpenGuideMask(1, map ? engine::RectTransform::Require(map->gameObject()) : nullptr);
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f), 1031, {}, true);
    }
    if (MyAds* ads = MyAds::Existing()) ads->ShowBannerAds();
    if (GameManager* flow = GameManager::Instance()) flow->CheckDownloadScene();
}

// Only reports: each problem found in a scene's cards, effect rows or level rows is logged with
// the scene's name, and nothing is changed. Without loaded tables it does nothing.
void UIDrawCard::CheckTables() {
    const RunState* tables = RunState::Tables();
    if (!tables) return;
    const std::string first = Common::GetFirstSceneName();
    for (const auto& [scene, table] : tables->cardDic) {
        // The level check is told whether this is the first scene.
        std::vector<std::string> problems = CardDraw::CheckLevels(CardDraw::LevelsOf(table.cardData), scene == first);
        std::vector<std::string> rows = CardEffects::CheckRows(scene);
        problems.insert(problems.end(), rows.begin(), rows.end());
        // Level rows that cannot be bought are never offered; said once here.
        std::vector<std::string> levels = UpgradeLevels::CheckRows(scene);
        problems.insert(problems.end(), levels.begin(), levels.end());
        for (const std::string& problem : problems) Fun::LogError("Card table of " + scene + ": " + problem);
    }
}
