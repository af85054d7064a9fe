#pragma once

#include <any>
#include <utility>
#include <vector>

#include "core/BaseUI.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/DrawCardPort.h"
#include "upgrades/CardDraw.h"
#include "upgrades/CardEffects.h"
#include "upgrades/CardItem.h"

// The card draw. It opens with the score it consumes when the level score reaches its target,
// stops the game (time scale 0) and times itself on real time: the draw button lays out the
// cards; the first is free (the refuse button), all of them come with a rewarded advert; taking
// saves every change at once, then the cards shrink and the screen closes, time runs again and a
// draw that came due meanwhile opens.
class UIDrawCard : public BaseUI, public DrawCardPort {
public:
    // The screen's stage, for the buttons and for what may still arrive (an advert's reward).
    enum class Stage { Closed, WaitDraw, Flying, Choosing, AdvertPending, Revealed, Taking };

    engine::Handle<engine::SceneObject> basePanel;
    engine::Handle<engine::Button> _drawBtn;
    engine::Handle<engine::Text> _clickDrawCardText;
    engine::Handle<engine::SceneObject> choosePanel;
    engine::Handle<engine::RectTransform> _content;
    engine::Handle<engine::Text> _chooseCardText;
    engine::Handle<engine::Button> _getBtn;
    engine::Handle<engine::SceneObject> _btnAdsRect;
    engine::Handle<engine::SceneObject> _btnGetRect;
    engine::Handle<engine::Button> _refuseBtn;
    // The area of the get and refuse buttons, raised above the bottom banner while it shows, and
    // its place without the banner (read at the first opening).
    engine::Handle<engine::RectTransform> _bottomAdaptiveArea;
    glm::vec3 _frameDefPos{0.0f};
    // The card template (carries a CardItem).
    engine::Handle<engine::SceneObject> _cardItem;

    int scoreCount = 0;
    bool clickBtn = false;
    float _timeScale = 1.0f;
    std::vector<engine::Handle<CardItem>> _curCardItemList;
    bool hasDelay = false;
    int _extraValue = 0;
    int secondGuideClickGetIndex = 0;

    // The registered screen; null before the boot scene made it.
    static UIDrawCard* inst() { return _instance.Get(); }
    // Made inactive with the boot scene: registered (and the card-draw port bound) once loaded,
    // before its first showing.
    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;

    void DelayOpen(int targetValue) override;
    // The port's view: shown, and opened with the score the draw consumes.
    bool Active() const override { return showing(); }
    void Open(int score) override { OnOpen(score); }
    // A watched advert's reward: the extra cards turn face up. Ignored unless that advert is what
    // the open draw waits for.
    void RotateExtraCards();

    void ClickDrawBtn();
    void ClickGetBtn();
    void GetFreeCard();

    // For the card views.
    int ThisTimeCardsCount() const { return static_cast<int>(_draw.cards.size()); }
    bool IsLastCardIndex(int cardIndex) const { return cardIndex == ThisTimeCardsCount() - 1; }
    void AniFinish();
    // Registers an announcement view with the HUD element it flies to when the screen closes;
    // a view already registered keeps its first target.
    void AddHintList(engine::SceneObject* view, engine::Transform* target);
    void HintListInit() { _needHintList.clear(); }
    // The HUD's level bar, money, diamonds, income and eat speed drawn above the screen (true)
    // or back in their place (false).
    void HighLightingDataViews(bool isHigh);
    // Views waiting for the screen to close, with their targets, in registration order.
    const std::vector<std::pair<engine::Handle<engine::SceneObject>, engine::Handle<engine::Transform>>>&
    needHintList() const {
        return _needHintList;
    }
    void HideBasePanel();
    engine::Transform* DrawButtonTransform() const;

    Stage stage() const { return stage_; }
    bool showing() const { return uiState == BaseUIState::SHOW; }
    const CardDraw::Draw& draw() const { return _draw; }
    bool advertFace() const;
    // True while the card area lays its cards out.
    bool cardLayoutOn() const;
    // The draw state of the current restaurant as the rules read it.
    static CardDraw::State CurrentState();

    // Logs what is wrong with the bundled card tables; called when the tables have loaded.
    static void CheckTables();

private:
    engine::Routine WaitCardGenFinish();
    engine::Routine RotateExtraCardsCor();
    engine::Routine GetAllCardCor();
    engine::Routine GetFreeCardCor();
    void ClearCards();
    // The tutorial draws show the first `count` cards through the spotlight's dimmed screen.
    void SortCardsAboveSpotlight(std::size_t count);
    // Switches the card area's layout group and size fitter: on while the cards are laid out,
    // off while they fly so that the layout leaves them where they are.
    void SetCardLayout(bool on);
    // Takes the cards (one save), shows their effects in the restaurant.
    void Take(const std::vector<Card>& cards);

    CardDraw::Draw _draw;
    std::vector<std::pair<engine::Handle<engine::SceneObject>, engine::Handle<engine::Transform>>> _needHintList;
    Stage stage_ = Stage::Closed;
    static inline engine::Handle<UIDrawCard> _instance;
};
