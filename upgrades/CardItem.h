#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/SceneCard.h"
#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class UIDrawCard;

// One card laid out by the card draw: renders the card, flies it out of the draw button, flips
// it, breathes, shines, fades and shrinks when taken. Everything runs on real time, so it plays
// while the game's time scale is 0. What taking a card does to the game is CardEffects'.
class CardItem : public engine::Component {
public:
    engine::Handle<engine::RectTransform> _frontCardRect;
    engine::Handle<engine::RectTransform> _backCardRect;
    engine::Handle<engine::Image> _backCardImage;
    engine::Handle<engine::Image> _typeFrameImage;
    engine::Handle<engine::Image> _rareFrameImage;
    engine::Handle<engine::Image> _iconImage;
    engine::Handle<engine::Text> _titleText;
    engine::Handle<engine::Text> _cardDescText;
    // The shine over the front: a band that sweeps from the left edge to the right; off while idle.
    engine::Handle<engine::SceneObject> _uiShiny;
    // One star per rarity step, in order.
    std::vector<engine::Handle<engine::Image>> _starImageList;
    // The fade-out's material (float "_progress" 0 to 1); each fading card draws with its own copy.
    engine::MaterialPtr _fadeMaterial;
    // The graphics that fade out.
    std::vector<engine::Handle<engine::Graphic>> _fadeList;

    float _moveTime = 0.8f;
    float _rotateTime = 0.3f;
    float _cardsDelayTime = 0.5f;
    float scaleTime = 0.8f;
    float _hideTime = 0.5f;
    float _shinyTime = 0.8f;
    float _loopInterval = 1.5f;
    float fadeTime = 2.0f;
    float _defAmount = 0.0f;
    float _tarAmount = 1.0f;
    glm::vec2 _defSize{200.0f, 200.0f};
    glm::vec2 _buffSize{280.0f, 220.0f};
    glm::vec2 _eventSize{315.0f, 285.0f};

    Card _cardData;
    int _cardIndex = 0;
    int _totalCardNum = 0;
    int starCount = 0;
    glm::vec3 _initPos{0.0f};
    float _tempAmount = 0.0f;
    // Where the shine's sweep is across the card, 0 (left edge) to 1 (right edge).
    float _shinyLocation = 0.0f;

    // Renders the card; the screen calls it right after cloning the template.
    void Init(const Card& card, int cardIndex, UIDrawCard* owner);
    // Remembers the laid-out position and starts the fly-in.
    void StartAni();
    void RotateSelf(bool switchShiny);
    void PlayBreathAni();
    void KillBreathAni();
    void PlayFadeAni();
    void PlayGetAni();
    void PlayShiny();
    // Draws this card above the tutorial's spotlight (the guide's canvas), so it shows through
    // the dimmed screen.
    void SortAbove(const engine::Canvas& spotlight);

    int titleKey() const { return titleKey_; }

    bool faceUp() const { return faceUp_; }
    bool landed() const { return landed_; }
    bool breathing() const { return _breathTw.IsActive(); }
    bool shining() const { return shining_; }
    // This card's copy of the fade material once it has started to fade; null before.
    engine::Material* fadeMaterial() const { return _fadeInstance.get(); }
    // The shine is for these card types.
    static bool Shines(const std::string& type) { return type == "2" || type == "3" || type == "6"; }

private:
    engine::Routine StartAniCor();
    engine::Routine PlayShinyCor();
    engine::RectTransform* Rect() const;
    void SetFace(bool front);
    // Gives this card's canvas a sorting order above the cards beside it.
    void SortAboveSiblings();
    // The card's own canvas, added (inside the screen's canvas) when the template has none.
    engine::Canvas* OwnCanvas();
    void PlaceShine(float location);

    engine::Handle<UIDrawCard> _owner;
    engine::TweenHandle _breathTw;
    engine::MaterialPtr _fadeInstance;
    bool faceUp_ = false;
    bool landed_ = false;
    bool shining_ = false;
    int titleKey_ = 0;
};
