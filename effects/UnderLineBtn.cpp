/*
 * Draws underlines for a text component as generated child images and forwards button clicks to a
 * callback. Start finds the text and wires the button; Update lays the text out each frame and,
 * when a rebuild is due, passes the measurements of GetUnderlinePropertys to CreateUnderLines. The
 * pointer handlers only repaint the textures made there, through Tint, and leave the objects and
 * their layout alone. _isInitUnderline links the two halves: it is false until the first build and
 * again after a text change through SetTextString.
 */
#include "effects/UnderLineBtn.h"

#include <memory>
#include <string>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UnderLineBtn>("UnderLineBtn")
                            .Field("_contentStr", &UnderLineBtn::_contentStr)
                            .Done();

bool Centred(engine::TextAnchor a) {
    return a == engine::TextAnchor::UpperCenter || a == engine::TextAnchor::MiddleCenter ||
           a == engine::TextAnchor::LowerCenter;
}

bool RightAligned(engine::TextAnchor a) {
    return a == engine::TextAnchor::UpperRight || a == engine::TextAnchor::MiddleRight ||
           a == engine::TextAnchor::LowerRight;
}
}  // namespace

void UnderLineBtn::Start() {
    _text = GetComponent<engine::Text>();
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) button = gameObject()->AddComponent<engine::Button>();
    // The callback is looked up at click time, so SetClickEvent may be called before or after
    // Start and may replace an earlier one.
    button->onClick().AddListener([this] {
        if (_clickEvent) _clickEvent();
    });
    // An empty _contentStr keeps whatever the text component already shows.
    if (engine::Text* text = _text.Get(); text && !_contentStr.empty()) text->SetText(_contentStr);
}

void UnderLineBtn::Update() {
    const engine::Text* text = _text.Get();
    if (!text) return;
    const engine::Text::Layout layout = text->GenerateLayout();
    // Waits for the layout to report a line, since there is nothing to measure before that.
    // Storing the count here keeps the next test from building a second time in the same frame.
    if (layout.lineCount() >= 1 && !_isInitUnderline) {
        _isInitUnderline = true;
        _curCharacterCount = layout.characterCount();
        CreateUnderLines(GetUnderlinePropertys());
    }
    if (_isInitUnderline && layout.characterCount() != _curCharacterCount) {
        _curCharacterCount = layout.characterCount();
        CreateUnderLines(GetUnderlinePropertys());
    }
}

void UnderLineBtn::SetTextString(std::string sText) {
    if (_isInitUnderline) {
        if (engine::Text* text = _text.Get()) text->SetText(std::move(sText));
        // Makes the next Update rebuild even when the new text has as many characters as the old
        // one, which the count test alone would not notice.
        _isInitUnderline = false;
    } else {
        _contentStr = std::move(sText);
    }
}

std::vector<UnderlineProperty> UnderLineBtn::GetUnderlinePropertys() const {
    std::vector<UnderlineProperty> list;
    const engine::Text* text = _text.Get();
    if (!text) return list;
    const engine::Text::Layout layout = text->GenerateLayout();
    for (const engine::Text::Line& line : layout.lines) {
        // An index without a laid-out character cannot be measured, so such a line yields no
        // entry.
        if (line.startCharIdx < 0 || line.startCharIdx >= layout.characterCount()) continue;
        const engine::Text::Character& c = layout.characters[static_cast<std::size_t>(line.startCharIdx)];
        UnderlineProperty p;
        p._color = text->color();
        // A tenth of the font size but at least 1: size 30 gives 3, size 8 gives 1.
        p._height = text->fontSize() >= 10 ? static_cast<float>(text->fontSize() / 10) : 1.0f;
        p._width = GetWidth(line.startCharIdx, layout.characters);
        p._position = glm::vec3(c.cursorPos.x, c.cursorPos.y - line.height, 0.0f);
        p._privot = GetTextAnchorPivot(text->alignment());
        list.push_back(p);
    }
    return list;
}

// Measures from cursor to cursor until x jumps back. With cursors at 0, 10, 20, 0, 10, the line
// from index 0 returns 20 and the line from index 3 returns 10. The advance of the final character
// is not included, so a line of one character gives 0.
float UnderLineBtn::GetWidth(int idx, const std::vector<engine::Text::Character>& characters) {
    const int count = static_cast<int>(characters.size());
    if (idx < 0 || idx >= count) return 0.0f;
    const float start = characters[static_cast<std::size_t>(idx)].cursorPos.x;
    float width = 0.0f;
    for (; idx < count - 1; ++idx) {
        const float here = characters[static_cast<std::size_t>(idx)].cursorPos.x;
        const float next = characters[static_cast<std::size_t>(idx + 1)].cursorPos.x;
        // The next character starts a new line.
        if (here > next) return here - start;
        if (idx + 2 == count) width = next - start;
    }
    return width;
}

// x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top.
// CreateUnderLines relies on the x part when it places a line.
glm::vec2 UnderLineBtn::GetTextAnchorPivot(engine::TextAnchor anchor) {
    switch (anchor) {
        case engine::TextAnchor::UpperLeft: return {0.0f, 1.0f};
        case engine::TextAnchor::UpperCenter: return {0.5f, 1.0f};
        case engine::TextAnchor::UpperRight: return {1.0f, 1.0f};
        case engine::TextAnchor::MiddleLeft: return {0.0f, 0.5f};
        case engine::TextAnchor::MiddleCenter: return {0.5f, 0.5f};
        case engine::TextAnchor::MiddleRight: return {1.0f, 0.5f};
        case engine::TextAnchor::LowerLeft: return {0.0f, 0.0f};
        case engine::TextAnchor::LowerCenter: return {0.5f, 0.0f};
        case engine::TextAnchor::LowerRight: return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

void UnderLineBtn::CreateUnderLines(const std::vector<UnderlineProperty>& list) {
    engine::Transform* own = transform();
    // Backwards, because detaching a child shifts the ones after it. This takes every child of the
    // object, whoever added it, so nothing else parented here outlives a rebuild.
    for (int i = own->childCount() - 1; i >= 0; --i) {
        engine::SceneObject* child = own->GetChild(i)->gameObject();
        // Off the text at once, so the new underlines are its only children.
        child->transform()->SetParent(nullptr);
        engine::SceneObject::Destroy(child);
    }
    // Both lists are filled in step, since Tint pairs them by index.
    _lines.clear();
    _baseColors.clear();
    const engine::Text* text = _text.Get();
    const engine::TextAnchor alignment = text ? text->alignment() : engine::TextAnchor::UpperLeft;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const UnderlineProperty& p = list[i];
        engine::SceneObject* line = engine::SceneObject::Create("underline" + std::to_string(i), gameObject());
        auto* rect = line->AddComponent<engine::RectTransform>();
        engine::Image* image = line->AddComponent<engine::Image>();
        _lines.emplace_back(image);
        _baseColors.push_back(p._color);
        rect->SetPivot(p._privot);
        const int w = static_cast<int>(p._width);
        const int h = static_cast<int>(p._height);
        // Sizes are cut to whole pixels, so a width of 14.7 makes a 14-pixel texture. Below one
        // pixel the object is still created, with zero size and no texture, and Tint skips it.
        if (w >= 1 && h >= 1) {
            auto texture = std::make_shared<engine::Texture2D>(w, h, false, "underline" + std::to_string(i));
            texture->Fill(p._color);
            texture->Apply();
            image->SetOverrideSprite(
                engine::Sprite::Create(texture, glm::vec4(0.0f, 0.0f, float(w), float(h)), glm::vec2(0.0f)));
            image->SetNativeSize();
        } else {
            rect->SetSizeDelta(glm::vec2(0.0f));
        }
        // The pivot decides which point of the underline x places. Centred lines sit at 0 with
        // their middle there; right-aligned ones have their pivot at the right end, so a start of
        // 20 and a width of 50 give 70.
        float x = Centred(alignment) ? 0.0f : p._position.x;
        if (RightAligned(alignment)) x += p._width;
        rect->SetAnchorMin(glm::vec2(0.5f));
        rect->SetAnchorMax(glm::vec2(0.5f));
        rect->SetAnchoredPosition(glm::vec2(x, p._position.y));
    }
}

void UnderLineBtn::Tint(bool pressed) {
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const engine::Image* image = _lines[i].Get();
        const auto& sprite = image ? image->overrideSprite() : nullptr;
        const engine::Texture2DPtr& texture = sprite ? sprite->texture() : nullptr;
        if (!texture) continue;
        glm::vec4 color = _baseColors[i];
        // Worked out from the stored colour, so two presses in a row on an alpha of 1 still give
        // 0.7 and not 0.49.
        if (pressed) color.a *= kPressedAlpha;
        texture->Fill(color);
        texture->Apply();
    }
}

void UnderLineBtn::OnPointerDown(engine::PointerEventData&) { Tint(true); }
void UnderLineBtn::OnPointerUp(engine::PointerEventData&) { Tint(false); }
