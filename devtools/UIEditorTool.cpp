/*
 * Runs the developer test panel: its buttons grant cards and currency, change walking and game
 * speed, and switch the guide and adverts. OnInit wires each button to a handler, and OnShow
 * brings the counts and captions up to date. Card grants go in two steps: GrantUndrawn or
 * GrantById decides and applies the grant, then ShowGrant displays its toast or outcomes and
 * refreshes the counts. Currency goes through DeveloperGrant instead. The speed and switch
 * handlers change shared game objects directly, so their effect outlasts the panel being closed.
 */
#include "devtools/UIEditorTool.h"

#include <algorithm>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/Common.h"
#include "data/DeveloperGrant.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIFailHint.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "services/MyAds.h"
#include "simulation/GameManager.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerMove.h"
#include "simulation/ports/GuidePort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIEditorTool>("UIEditorTool")
                            .Base<BaseUI>()
                            .Field("_addSpeedBtn", &UIEditorTool::_addSpeedBtn)
                            .Field("_cutSpeedBtn", &UIEditorTool::_cutSpeedBtn)
                            .Field("_addGameSpeedBtn", &UIEditorTool::_addGameSpeedBtn)
                            .Field("_cutGameSpeedBtn", &UIEditorTool::_cutGameSpeedBtn)
                            .Field("_addCardBtn", &UIEditorTool::_addCardBtn)
                            .Field("_addMoneyBtn", &UIEditorTool::_addMoneyBtn)
                            .Field("_addDiamondBtn", &UIEditorTool::_addDiamondBtn)
                            .Field("_addCouponBtn", &UIEditorTool::_addCouponBtn)
                            .Field("closeBtn", &UIEditorTool::closeBtn)
                            .Field("_cardBtn", &UIEditorTool::_cardBtn)
                            .Field("_noviceBtn", &UIEditorTool::_noviceBtn)
                            .Field("_noviceText", &UIEditorTool::_noviceText)
                            .Field("_adsBtn", &UIEditorTool::_adsBtn)
                            .Field("_adsText", &UIEditorTool::_adsText)
                            .Field("_curCardTotalNumText", &UIEditorTool::_curCardTotalNumText)
                            .Field("_curCardNumText", &UIEditorTool::_curCardNumText)
                            .Field("_inputCardText", &UIEditorTool::_inputCardText)
                            .Field("_moneyText", &UIEditorTool::_moneyText)
                            .Field("_diamondText", &UIEditorTool::_diamondText)
                            .Field("_couponText", &UIEditorTool::_couponText)
                            .Field("_needCardText", &UIEditorTool::_needCardText)
                            .Field("_needCardBtn", &UIEditorTool::_needCardBtn)
                            .Done();

// The player character when one is there; never makes one.
PlayerMove* Player() {
    engine::Engine* running = engine::Engine::Get();
    if (!running) return nullptr;
    const auto found = running->scenes().FindObjectsOfType<PlayerMove>();
    return found.empty() ? nullptr : found.front();
}

// The gate for both card grants: without a current house and game data there is no scene list to
// draw from. The text in what only completes the warning.
bool InRestaurant(const char* what) {
    if (RunState::Current().house && GameData::Instance()) return true;
    Fun::LogWarning(std::string("UIEditorTool: no restaurant is loaded; ") + what + " not granted");
    return false;
}

// Card ids are text while the drawn list holds integers, so the id is parsed before the search.
// With no game data, no list for the current scene or an id that does not parse, the card counts
// as not drawn.
bool Drawn(const Card& card) {
    const GameData* data = GameData::Instance();
    const auto id = CFunc::ParseInt32(card.id);
    const std::vector<int>* drawn = data ? data->_unlockCardDic->get(Common::GetCurSceneName()) : nullptr;
    return id && drawn && std::find(drawn->begin(), drawn->end(), *id) != drawn->end();
}

void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}
}  // namespace

void UIEditorTool::Awake() {
    // Fills the main screen's slot only when it is empty, so a panel already entered there keeps
    // its place.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiEditorTool) main->_uiEditorTool = this;
}

void UIEditorTool::OnInit() {
    BaseUI::OnInit();
    engine::Handle<UIEditorTool> self(this);
    const auto wire = [&self](const engine::Handle<engine::Button>& button, void (UIEditorTool::*handler)()) {
        // A button not set on the scene is skipped. The listener copies the handle and looks the
        // panel up at each press, so a press after the panel is destroyed does nothing. Every call
        // adds listeners, so a second OnInit would run each handler twice per press.
        if (engine::Button* b = button.Get())
            b->onClick().AddListener([self, handler] {
                if (UIEditorTool* panel = self.Get()) (panel->*handler)();
            });
    };
    wire(_addMoneyBtn, &UIEditorTool::ClickAddMoney);
    wire(_addCouponBtn, &UIEditorTool::ClickAddCoupon);
    wire(_addDiamondBtn, &UIEditorTool::ClickAddDiamond);
    wire(_addCardBtn, &UIEditorTool::AddCard);
    wire(_needCardBtn, &UIEditorTool::ClickNeedCardBtn);
    wire(closeBtn, &UIEditorTool::ClickCloseBtn);
    wire(_addSpeedBtn, &UIEditorTool::AddSpeed);
    wire(_cutSpeedBtn, &UIEditorTool::CutSpeed);
    wire(_addGameSpeedBtn, &UIEditorTool::AddGameSpeed);
    wire(_cutGameSpeedBtn, &UIEditorTool::CutGameSpeed);
    wire(_cardBtn, &UIEditorTool::ClickDrawCardBtn);
    wire(_noviceBtn, &UIEditorTool::ClickNoviceBtn);
    wire(_adsBtn, &UIEditorTool::ClickAdsBtn);
}

// The panel freezes nothing itself: the settings screen under it holds the player.
void UIEditorTool::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    if (GameData* data = GameData::Instance()) data->SaveNewScene(Common::GetFirstSceneName());
    RefreshCounts();
    const NoviceController* novice = NoviceController::Instance();
    // With no guide controller the caption reads off, whereas with no adverts object it reads on,
    // matching the switch's starting state.
    SetText(_noviceText, novice && novice->isOpenNovice ? kNoviceOnCaption : kNoviceOffCaption);
    const MyAds* ads = MyAds::Existing();
    SetText(_adsText, !ads || ads->_adsSwitch ? kAdsOnCaption : kAdsOffCaption);
}

void UIEditorTool::RefreshCounts() {
    // In the street there is no current restaurant to count.
    if (!RunState::Current().house) return;
    const GameData* data = GameData::Instance();
    SetText(_curCardTotalNumText, std::to_string(Common::GetSceneCardNum(Common::GetCurSceneName())));
    // Missing game data shows as 0 cards, not as an old number.
    SetText(_curCardNumText, std::to_string(data ? data->CardNum() : 0));
}

// A missing text field reads as an empty string, so the handlers need no check of their own.
std::string UIEditorTool::Typed(const engine::Handle<engine::Text>& text) {
    const engine::Text* t = text.Get();
    return t ? t->text() : std::string();
}

// Keeps the order of the scene's card list, which decides the cards GrantUndrawn takes first.
std::vector<Card> UIEditorTool::UndrawnCards() {
    std::vector<Card> undrawn;
    for (const Card& card : Common::GetSceneCardList())
        if (!Drawn(card)) undrawn.push_back(card);
    return undrawn;
}

UIEditorTool::CardGrant UIEditorTool::GrantUndrawn(std::string_view typedCount) {
    CardGrant grant;
    const auto count = CFunc::ParseInt32(typedCount);
    if (!count) {
        Fun::LogWarning("UIEditorTool: the number of cards is not a whole number; none granted");
        return grant;
    }
    // The count is tested first, so zero or a negative number ends here without the restaurant
    // warning. The grant returned is empty, with no toast.
    if (*count <= 0 || !InRestaurant("cards")) return grant;
    std::vector<Card> cards = UndrawnCards();
    // The count is positive here, so the cast cannot wrap. With five undrawn cards, typing 3 keeps
    // the first three and typing 9 keeps all five.
    if (cards.size() > static_cast<std::size_t>(*count)) cards.resize(static_cast<std::size_t>(*count));
    grant.outcomes = CardEffects::Take(cards, CardEffects::Via::DeveloperPanel);
    return grant;
}

UIEditorTool::CardGrant UIEditorTool::GrantById(std::string_view typedId) {
    CardGrant grant;
    if (!InRestaurant("the card")) return grant;
    const std::vector<Card> cards = Common::GetSceneCardList();
    // The typed id must match the text exactly: "012" does not find a card with id "12".
    const auto it = std::find_if(cards.begin(), cards.end(), [&](const Card& c) { return c.id == typedId; });
    if (it == cards.end()) {
        // The toast and the outcomes exclude each other: a refused card sets only the toast, a
        // granted one only the outcomes. A missing restaurant sets neither and is only logged.
        grant.toast = kNoSuchCard;
    } else if (Drawn(*it)) {
        grant.toast = kCardDrawn;
    } else {
        grant.outcomes = CardEffects::Take({*it}, CardEffects::Via::DeveloperPanel);
    }
    return grant;
}

void UIEditorTool::ShowGrant(const CardGrant& grant) {
    // The toast needs both the main screen and its hint; without them the message is dropped and
    // the rest still runs.
    if (!grant.toast.empty())
        if (UIMain* main = UIMain::inst())
            if (UIFailHint* toast = main->_uiFailHint.Get()) toast->OnOpen(grant.toast);
    CardEffects::ShowInScene(grant.outcomes);
    // Comes after the grant has been applied, so the new card count is shown.
    RefreshCounts();
}

void UIEditorTool::AddCard() {
    const CardGrant grant = GrantUndrawn(Typed(_inputCardText));
    totalLockCardList = Common::GetSceneCardList();
    // Collected after the grant, so it reflects the drawn list as the grant left it. Both lists
    // are renewed even when nothing was granted, and outside a restaurant this one is emptied.
    needRandomList = RunState::Current().house ? UndrawnCards() : std::vector<Card>();
    ShowGrant(grant);
}

void UIEditorTool::ClickNeedCardBtn() { ShowGrant(GrantById(Typed(_needCardText))); }

// Money and diamonds count up on the HUD as they change; coupons are told.
void UIEditorTool::ClickAddMoney() { DeveloperGrant::Grant(DeveloperGrant::Kind::Money, Typed(_moneyText)); }

void UIEditorTool::ClickAddDiamond() { DeveloperGrant::Grant(DeveloperGrant::Kind::Diamonds, Typed(_diamondText)); }

void UIEditorTool::ClickAddCoupon() {
    // The effect plays only when the grant reports success, so a refused amount does not animate
    // the HUD.
    if (DeveloperGrant::Grant(DeveloperGrant::Kind::Coupons, Typed(_couponText)).granted)
        if (UIGame* hud = UIGame::Registered()) hud->PlayCouponTextEffect();
}

void UIEditorTool::AddSpeed() {
    // There is no upper limit, and without a player in the scene the press does nothing.
    if (PlayerMove* player = Player()) player->_moveSpeed += 2.0f;
}

void UIEditorTool::CutSpeed() {
    // Stops at 0 so the speed cannot turn negative. After that stop, AddSpeed does not lead back
    // to the old value: 3 goes to 1, then 0, then up to 2.
    if (PlayerMove* player = Player()) player->_moveSpeed = std::max(0.0f, player->_moveSpeed - 2.0f);
}

void UIEditorTool::AddGameSpeed() { engine::Time::SetTimeScale(engine::Time::timeScale() + 0.5f); }

// From 1, two presses reach 0 and further ones change nothing. AddGameSpeed leads out of 0 again
// in steps of 0.5.
void UIEditorTool::CutGameSpeed() { engine::Time::SetTimeScale(std::max(0.0f, engine::Time::timeScale() - 0.5f)); }

void UIEditorTool::ClickDrawCardBtn() {
    UIGame* hud = UIGame::Registered();
    engine::Button* score = hud ? hud->_cardGmBtn.Get() : nullptr;
    // The score button being visible means it has already been set up; going on would add a second
    // listener, and one press would then act twice.
    if (!score || score->gameObject()->activeSelf()) return;
    score->gameObject()->SetActive(true);
    // Captures nothing and looks everything up at the press, because the button belongs to the HUD
    // and the panel or the restaurant may be gone by then.
    score->onClick().AddListener([] {
        GameData* data = GameData::Instance();
        GameManager* flow = GameManager::Instance();
        if (!data || !flow || !RunState::Current().house) return;
        const auto target = Common::GetTargetByCardNum(data->CardNum());
        // Some card counts may have no target; the press then changes nothing and plays no effect.
        if (!target) return;
        if (UIGame* h = UIGame::Registered()) h->PlayMoneyTextEffect();
        flow->RefreshLevelTarget(*target);
    });
}

void UIEditorTool::ClickNoviceBtn() {
    NoviceController* novice = NoviceController::Instance();
    if (!novice) return;
    if (novice->isOpenNovice) {
        novice->isOpenNovice = false;
        // Switching off also clears the guide line and the guide already on display. Switching on
        // sets only the flag and the caption, and shows no guide by itself.
        novice->CloseLineGuide();
        Port<GuidePort>::Get().Hide();
        SetText(_noviceText, kNoviceOffCaption);
    } else {
        novice->isOpenNovice = true;
        SetText(_noviceText, kNoviceOnCaption);
    }
}

// The panel's switch lives with the advert rules that read it; on again at every start.
void UIEditorTool::ClickAdsBtn() {
    MyAds* ads = MyAds::Instance();
    if (!ads) return;
    ads->_adsSwitch = !ads->_adsSwitch;
    // The caption names the state after the flip, by the same rule OnShow uses, so reopening the
    // panel shows the same text.
    SetText(_adsText, ads->_adsSwitch ? kAdsOnCaption : kAdsOffCaption);
}
