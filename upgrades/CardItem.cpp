/*
 * Turns a drawn card's data into texts, sprites and stars, then plays its way from the draw button
 * to its place on the screen. Init has to come first, because the fly-in reads the card data,
 * index and owner it stores. StartAni saves the resting position and starts a routine that raises
 * the card, flips the first one and drops it; the landing callback then starts a shine or a
 * breath, and the last card reports to the screen. Tween callbacks hold handles and look their
 * object up again, since a tween can outlive the card.
 */
#include "upgrades/CardItem.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/LocalText.h"
#include "data/RunState.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/MaterialField.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "simulation/AudioManager.h"
#include "upgrades/UIDrawCard.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CardItem>("CardItem")
                            .Field("_frontCardRect", &CardItem::_frontCardRect)
                            .Field("_backCardRect", &CardItem::_backCardRect)
                            .Field("_backCardImage", &CardItem::_backCardImage)
                            .Field("_typeFrameImage", &CardItem::_typeFrameImage)
                            .Field("_rareFrameImage", &CardItem::_rareFrameImage)
                            .Field("_iconImage", &CardItem::_iconImage)
                            .Field("_titleText", &CardItem::_titleText)
                            .Field("_cardDescText", &CardItem::_cardDescText)
                            .Field("_uiShiny", &CardItem::_uiShiny)
                            .Field("_starImageList", &CardItem::_starImageList)
                            .Field("_fadeMaterial", &CardItem::_fadeMaterial)
                            .Field("_fadeList", &CardItem::_fadeList)
                            .Field("_moveTime", &CardItem::_moveTime)
                            .Field("_rotateTime", &CardItem::_rotateTime)
                            .Field("_cardsDelayTime", &CardItem::_cardsDelayTime)
                            .Field("scaleTime", &CardItem::scaleTime)
                            .Field("_hideTime", &CardItem::_hideTime)
                            .Field("_shinyTime", &CardItem::_shinyTime)
                            .Field("_loopInterval", &CardItem::_loopInterval)
                            .Field("fadeTime", &CardItem::fadeTime)
                            .Done();

std::string Text(int key) { return LocalText::Get(key); }

int AdvertSeconds() {
    const RunState* tables = RunState::Tables();
    return tables && tables->config ? tables->config->doubleIncomeTime : 90;
}

// A case-sensitive substring test, so a name may carry more around the part. In Init's chains the
// first match wins, which decides for a name holding two parts.
bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

void Show(const engine::Handle<engine::RectTransform>& rect, bool shown) {
    if (engine::RectTransform* r = rect.Get()) r->gameObject()->SetActive(shown);
}
}  // namespace

engine::RectTransform* CardItem::Rect() const { return GetComponent<engine::RectTransform>(); }

// Picks the title key and description by type, then by parts of the name, and writes the views
// afterwards. keepDesc marks a known type whose name matches nothing, so the template's
// description stays. A type outside 1 to 6 leaves it false and the description is set to empty;
// titleKey_ isn't touched then.
void CardItem::Init(const Card& card, int cardIndex, UIDrawCard* owner) {
    _cardData = card;
    _cardIndex = cardIndex;
    _owner = owner;
    const std::string& t = card.type;
    const std::string& n = card.name;
    std::string desc;
    bool keepDesc = false;
    if (t == "1") {
        titleKey_ = 1008;
        desc = Text(1013);
    } else if (t == "2") {
        titleKey_ = 1009;
        if (Has(n, "Cook"))
            desc = Text(1014);
        else if (Has(n, "Cash"))
            desc = Text(1016);
        else if (Has(n, "Waiter"))
            desc = Text(1015);
        else
            keepDesc = true;
    } else if (t == "3") {
        titleKey_ = 1010;
        desc = Text(241);
    } else if (t == "4") {
        titleKey_ = 1012;
        desc = "+" + card.num;
    } else if (t == "5") {
        titleKey_ = 1011;
        if (Has(n, "incomePct"))
            desc = Text(205) + "+" + card.num + "%";
        else if (Has(n, "eatingPct"))
            desc = Text(305) + "+" + card.num + "%";
        else
            keepDesc = true;
    } else if (t == "6") {
        // The comma operator keeps both assignments under one unbraced condition; as two
        // statements they would break the else chain.
        if (Has(n, "luckyCat"))
            titleKey_ = 255, desc = Text(1017) + "+" + card.num;
        else if (Has(n, "advertising"))
            titleKey_ = 1003, desc = std::to_string(AdvertSeconds()) + "s " + Text(205) + "+" + card.num + "%";
        else if (Has(n, "bigEater"))
            titleKey_ = 1004, desc = card.num + "% " + Text(1018);
        else if (Has(n, "chefTraining"))
            titleKey_ = 1005, desc = Text(1019) + "+" + card.num + "% ";
        else if (Has(n, "cashierTraining"))
            titleKey_ = 1006, desc = Text(1020) + "+" + card.num + "% ";
        else if (Has(n, "waiterTraining"))
            titleKey_ = 1007, desc = Text(1021) + "+" + card.num + "% ";
        else if (Has(n, "sceneKey"))
            titleKey_ = 1028, desc = Text(1029);
        else
            keepDesc = true;
    }
    if (titleKey_ != 0)
        if (engine::Text* title = _titleText.Get()) title->SetText(Text(titleKey_));
    if (!keepDesc)
        if (engine::Text* label = _cardDescText.Get()) label->SetText(desc);
    if (engine::Image* frame = _typeFrameImage.Get()) frame->SetSprite("CardIcon/Type/" + t);
    if (engine::Image* frame = _rareFrameImage.Get()) {
        frame->SetSprite("CardIcon/Rare/" + card.rare);
        frame->gameObject()->SetActive(t != "6");
    }
    if (engine::Image* icon = _iconImage.Get()) {
        icon->SetSprite("CardIcon/Item/" + card.icon);
        if (auto* rect = icon->GetComponent<engine::RectTransform>()) {
            rect->SetSizeDelta(t == "5" ? _buffSize : t == "6" ? _eventSize : _defSize);
            rect->SetLocalPosition(glm::vec3(0.0f, t == "6" ? 75.0f : 67.0f, 0.0f));
        }
    }
    // Event cards carry a tall picture: their title sits at the foot of the card.
    if (engine::Text* title = _titleText.Get())
        if (auto* rect = title->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(t == "6" ? glm::vec2(0.0f, -325.0f) : glm::vec2(0.0f, -41.0f));
    // Events have no rarity to show; an unreadable rarity shows no stars.
    starCount = t == "6" ? 0 : CFunc::ParseInt32(card.rare).value_or(0);
    // A rarity of "3" shows the stars at index 0, 1 and 2 and switches the later ones off.
    for (std::size_t i = 0; i < _starImageList.size(); ++i)
        if (engine::Image* star = _starImageList[i].Get())
            star->gameObject()->SetActive(static_cast<int>(i) < starCount);
}

void CardItem::SetFace(bool front) {
    Show(_backCardRect, !front);
    Show(_frontCardRect, front);
    faceUp_ = front;
}

// The resting position has to be read here, because the routine moves the card onto the draw
// button and the final drop needs the way back. The card must already be laid out.
void CardItem::StartAni() {
    if (engine::RectTransform* rect = Rect()) _initPos = rect->localPosition();
    landed_ = false;
    StartRoutine(StartAniCor(), "StartAniCor");
}

// The waits line the cards up in time. Card i waits i delays, then (total - i) more: with three
// cards and a 0.5 s delay, card 0 waits 0 + 1.5 s and card 2 waits 1.0 + 0.5 s. Two delays later,
// at about 2.5 s, they drop together. A missing owner or rect ends the routine before anything
// moves.
engine::Routine CardItem::StartAniCor() {
    UIDrawCard* owner = _owner.Get();
    engine::RectTransform* rect = Rect();
    if (!owner || !rect) co_return;
    // Uses the world position, since the button needn't share the card's parent. Scale 0 then
    // keeps the card unseen until its turn comes.
    if (engine::Transform* button = owner->DrawButtonTransform()) rect->SetPosition(button->position());
    rect->SetLocalScale(glm::vec3(0.0f));
    if (engine::Image* back = _backCardImage.Get()) back->SetSprite("CardIcon/Back/" + _cardData.rare);
    SetFace(false);
    _totalCardNum = owner->ThisTimeCardsCount();
    co_await engine::WaitForSecondsRealtime{_cardsDelayTime * static_cast<float>(_cardIndex)};

    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("draw_card", false, 20.0f);
    const float height = rect->rect().height;
    engine::TweenShortcuts::LocalMove(rect, glm::vec3(_initPos.x, _initPos.y + 1.5f * height, 0.0f), _moveTime)
        .SetEase(engine::Ease::OutBack)
        .SetUnscaled();
    const bool last = owner->IsLastCardIndex(_cardIndex);
    engine::Handle<UIDrawCard> screen = _owner;
    engine::TweenShortcuts::Scale(rect, 1.0f, _moveTime).SetUnscaled().OnComplete([screen, last] {
        if (UIDrawCard* s = screen.Get(); s && last) s->HideBasePanel();
    });
    // For the last card this wait and the next add up to three delays, 1.5 s with the defaults,
    // which leaves room for the 0.8 s climb. A longer _moveTime than that would overlap the climb
    // with the drop.
    co_await engine::WaitForSecondsRealtime{_cardsDelayTime * static_cast<float>(_totalCardNum - _cardIndex)};

    // The first card flips while still raised: two turns of 0.3 s fit in the 1.0 s wait below.
    // Passing false holds its shine back until it has landed.
    if (_cardIndex == 0) RotateSelf(false);
    co_await engine::WaitForSecondsRealtime{2.0f * _cardsDelayTime};

    engine::Handle<CardItem> self = this;
    engine::TweenShortcuts::LocalMove(rect, _initPos, _moveTime)
        .SetEase(engine::Ease::OutBack)
        .SetUnscaled()
        .OnComplete([self, screen, last] {
            CardItem* card = self.Get();
            if (!card) return;
            card->landed_ = true;
            // Card 0 has been flipped by now and may shine. The routine leaves the others face
            // down, so a rarity of "3" shows by breathing.
            if (card->_cardIndex == 0 && Shines(card->_cardData.type)) card->PlayShiny();
            if (card->_cardIndex > 0 && card->_cardData.rare == "3") card->PlayBreathAni();
            if (UIDrawCard* s = screen.Get(); s && last) s->AniFinish();
        });
}

// The flip is two quarter turns: the back turns to 90 degrees, the faces swap while edge-on, and
// the front turns from -90 to 0. With _rotateTime at 0.3 that takes 0.6 s. A shine that was asked
// for waits until the front has settled.
void CardItem::RotateSelf(bool switchShiny) {
    KillBreathAni();
    engine::RectTransform* back = _backCardRect.Get();
    engine::RectTransform* front = _frontCardRect.Get();
    engine::Handle<CardItem> self = this;
    const bool shine = switchShiny && Shines(_cardData.type);
    const auto second = [self, shine] {
        CardItem* card = self.Get();
        if (!card) return;
        card->SetFace(true);
        engine::RectTransform* f = card->_frontCardRect.Get();
        if (!f) {
            if (shine) card->PlayShiny();
            return;
        }
        // Starting at -90 carries on in the direction the back was turning; from 90 the card would
        // seem to swing back.
        f->SetLocalEulerAngles(glm::vec3(0.0f, -90.0f, 0.0f));
        engine::TweenShortcuts::LocalRotate(f, glm::vec3(0.0f), card->_rotateTime)
            .SetUnscaled()
            .OnComplete([self, shine] {
                if (CardItem* c = self.Get(); c && shine) c->PlayShiny();
            });
    };
    if (!back || !front) {
        // A template without faces still turns, at once.
        second();
        return;
    }
    engine::TweenShortcuts::LocalRotate(back, glm::vec3(0.0f, 90.0f, 0.0f), _rotateTime)
        .SetUnscaled()
        .OnComplete(second);
}

// Stops an earlier breath first, as two endless tweens would fight over the scale, and the reset
// makes the swing run between 1 and 1.05. The loop has no end of its own.
void CardItem::PlayBreathAni() {
    engine::RectTransform* rect = Rect();
    if (!rect) return;
    KillBreathAni();
    _breathTw = engine::TweenShortcuts::Scale(rect, 1.05f, scaleTime)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetUnscaled();
}

// Resets the scale even when no breath was running; one cut off at 1.03, say, would otherwise
// leave the card slightly too large.
void CardItem::KillBreathAni() {
    if (_breathTw.IsActive()) _breathTw.Kill();
    _breathTw = {};
    if (engine::RectTransform* rect = Rect()) rect->SetLocalScale(glm::vec3(1.0f));
}

// Looks for the surrounding canvas from the parent, so the card's own isn't mistaken for it. On
// null both sort methods leave the card's order alone.
engine::Canvas* CardItem::OwnCanvas() {
    engine::SceneObject* self = gameObject();
    engine::SceneObject* parent = self->parent();
    const engine::Canvas* above = parent ? engine::Canvas::Of(parent) : nullptr;
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    // Outside any canvas the card isn't drawn, and a canvas of its own would cover the screen.
    if (!canvas && !above) return nullptr;
    if (!canvas) canvas = self->AddComponent<engine::Canvas>();
    return canvas;
}

// Goes one above the highest order among the parent's canvas and the siblings' active, overriding
// canvases: orders 10, 11 and 12 give 13.
void CardItem::SortAboveSiblings() {
    engine::Canvas* canvas = OwnCanvas();
    if (!canvas) return;
    engine::SceneObject* self = gameObject();
    engine::SceneObject* parent = self->parent();
    const engine::Canvas* above = parent ? engine::Canvas::Of(parent) : nullptr;
    int top = above ? above->effectiveSortingOrder() : 0;
    if (parent) {
        for (const auto& sibling : parent->children()) {
            // Counting the card itself would push its order up again with repeated calls.
            if (sibling.get() == self) continue;
            if (const engine::Canvas* other = sibling->GetComponent<engine::Canvas>();
                other && other->isActiveAndEnabled() && other->overrideSorting())
                top = std::max(top, other->sortingOrder());
        }
    }
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(top + 1);
}

// Takes its order from the spotlight alone: at 100 the card gets 101, and two cards raised this
// way share that order.
void CardItem::SortAbove(const engine::Canvas& spotlight) {
    engine::Canvas* canvas = OwnCanvas();
    if (!canvas) return;
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(spotlight.effectiveSortingOrder() + 1);
}

void CardItem::PlayFadeAni() {
    SortAboveSiblings();
    // A copy per card: the template's material is shared by every card ever cloned from it.
    if (!_fadeMaterial) Fun::LogWarning("CardItem: no fade material on the card template; the fade runs unseen");
    // Without a template material a bare one stands in, so the tween and fadeMaterial() still have
    // something to work on.
    _fadeInstance = _fadeMaterial ? _fadeMaterial->Instantiate() : std::make_shared<engine::Material>("CardFade");
    for (const auto& handle : _fadeList)
        if (engine::Graphic* graphic = handle.Get()) graphic->SetMaterial(_fadeInstance);
    _tempAmount = _defAmount;
    _fadeInstance->SetFloat("_progress", _tempAmount);
    engine::Handle<CardItem> self = this;
    engine::Tweens::Float(_defAmount, _tarAmount, fadeTime,
                          [self](float v) {
                              CardItem* card = self.Get();
                              if (!card) return;
                              card->_tempAmount = v;
                              if (card->_fadeInstance) card->_fadeInstance->SetFloat("_progress", v);
                          })
        .SetEase(engine::Ease::Linear)
        .SetUnscaled()
        .SetTarget(engine::Handle<engine::Object>(this));
}

// The breath has to stop first because both tweens drive the scale. InBack swells the card a
// little before it shrinks to 0.
void CardItem::PlayGetAni() {
    KillBreathAni();
    if (engine::RectTransform* rect = Rect())
        engine::TweenShortcuts::Scale(rect, 0.0f, _hideTime).SetEase(engine::Ease::InBack).SetUnscaled();
}

// The landing callback and RotateSelf can both ask for the shine; a second routine would move the
// same band.
void CardItem::PlayShiny() {
    if (shining_) return;
    StartRoutine(PlayShinyCor(), "PlayShinyCor");
}

// Giving both horizontal anchors one value moves the band without stretching it: 0.5 puts it
// halfway across its parent.
void CardItem::PlaceShine(float location) {
    _shinyLocation = location;
    engine::SceneObject* shiny = _uiShiny.Get();
    auto* band = shiny ? dynamic_cast<engine::RectTransform*>(shiny->transform()) : nullptr;
    if (!band) return;
    band->SetAnchorMin(glm::vec2(location, band->anchorMin().y));
    band->SetAnchorMax(glm::vec2(location, band->anchorMax().y));
}

// With the defaults a round is a 0.8 s sweep and a 1.5 s pause, 2.3 s together. Whether the card
// is active is checked once per round.
engine::Routine CardItem::PlayShinyCor() {
    shining_ = true;
    engine::Handle<CardItem> self = this;
    while (gameObject() && gameObject()->activeInHierarchy()) {
        // One sweep across the card, then the pause.
        PlaceShine(0.0f);
        if (engine::SceneObject* shiny = _uiShiny.Get()) shiny->SetActive(true);
        engine::Tweens::Float(0.0f, 1.0f, _shinyTime,
                              [self](float v) {
                                  if (CardItem* card = self.Get()) card->PlaceShine(v);
                              })
            .SetEase(engine::Ease::Linear)
            .SetUnscaled()
            .SetTarget(engine::Handle<engine::Object>(this));
        // Lasts as long as the sweep, so the band goes off as it reaches the right edge.
        co_await engine::WaitForSecondsRealtime{_shinyTime};
        if (engine::SceneObject* shiny = _uiShiny.Get()) shiny->SetActive(false);
        co_await engine::WaitForSecondsRealtime{_loopInterval};
    }
    shining_ = false;
}
