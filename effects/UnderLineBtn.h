#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "effects/UnderlineProperty.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"

// A link-style text button: one underline image under every laid-out line of the text on its
// object, rebuilt when the character count changes, dimmed to 70 % alpha while pressed, and a
// click callback. Each underline is a run-time texture of its line's length by the font's
// thickness. A line too short for a pixel (one character) gets no underline; the others do.
class UnderLineBtn : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr float kPressedAlpha = 0.7f;

    engine::Handle<engine::Text> _text;
    int _curCharacterCount = 0;
    std::vector<engine::Handle<engine::Image>> _lines;
    bool _isInitUnderline = false;
    std::string _contentStr;

    const std::function<void()>& ClickEvent() const { return _clickEvent; }
    void SetClickEvent(std::function<void()> click) { _clickEvent = std::move(click); }

    void Start() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void SetTextString(std::string sText);
    std::vector<UnderlineProperty> GetUnderlinePropertys() const;
    void CreateUnderLines(const std::vector<UnderlineProperty>& list);
    static float GetWidth(int idx, const std::vector<engine::Text::Character>& characters);
    static glm::vec2 GetTextAnchorPivot(engine::TextAnchor anchor);

private:
    // The underlines' pixels in the pressed or released look, from each line's own colour.
    void Tint(bool pressed);

    std::function<void()> _clickEvent;
    // The colour each underline was built with, so pressing never drifts it.
    std::vector<glm::vec4> _baseColors;
};
