/*
 * Gives layout groups their child list, size totals and child placement, and ties them to
 * LayoutSystem. The horizontal input pass refills the child list; derived classes then store
 * totals per axis with SetLayoutInputForAxis and place children through the SetChildAlongAxis
 * functions. Enabling a group registers it for change detection and queues a pass, while disabling
 * unregisters it and marks the parent instead. Padding is saved, loaded and copied by its own
 * field code, which ends in SetPadding so that the layout is marked dirty.
 */
#include "engine/layout/LayoutGroup.h"

#include "engine/layout/LayoutSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// padding in content: {"left": 10, "right": 10, "top": 20, "bottom": 0}; sides left out keep their value.
FieldInfo PaddingField() {
    // The order must match the index mapping in side, where anything past 2 means bottom. Being
    // static, the array can be used by the stored lambdas after this function has returned.
    static constexpr const char* kSides[] = {"left", "right", "top", "bottom"};
    auto side = [](RectOffset& p, int i) -> int& {
        return i == 0 ? p.left : i == 1 ? p.right : i == 2 ? p.top : p.bottom;
    };
    FieldInfo f;
    f.name = "padding";
    f.typeName = "RectOffset";
    f.save = [side](const Component& c, FieldContext&) {
        // padding() returns a copy, which gives side the non-const reference it asks for.
        RectOffset p = static_cast<const LayoutGroup&>(c).padding();
        nlohmann::json j = nlohmann::json::object();
        for (int i = 0; i < 4; ++i) j[kSides[i]] = side(p, i);
        return j;
    };
    f.load = [side](Component& c, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
        if (!j.is_object()) {
            error = "expected {\"left\": n, \"right\": n, \"top\": n, \"bottom\": n}";
            return false;
        }
        auto& group = static_cast<LayoutGroup&>(c);
        // Edits a copy and commits it once at the end, so a failed load leaves the group
        // unchanged. With 5 on all sides, {"left": 10} gives 10, 5, 5, 5.
        RectOffset p = group.padding();
        for (auto& [key, value] : j.items()) {
            int i = 0;
            while (i < 4 && key != kSides[i]) ++i;
            if (i == 4) {
                ctx.Warn("padding: unknown side \"" + key + "\"; ignored");
                continue;
            }
            std::string why;
            // A bad value ends the load, unlike an unknown side, which is only warned about. The
            // side's name is put in front of the reason.
            if (!FieldTraits<int>::Load(side(p, i), value, ctx, why)) {
                error = "." + key + ": " + why;
                return false;
            }
        }
        group.SetPadding(p);
        return true;
    };
    f.copy = [](const Component& from, Component& to, const ObjectRemap&) {
        static_cast<LayoutGroup&>(to).SetPadding(static_cast<const LayoutGroup&>(from).padding());
    };
    return f;
}

const bool registered =
    TypeRegistry::Register<LayoutGroup>("LayoutGroup")
        .AddField(PaddingField())
        .Property<TextAnchor>("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment)
        .Done();

// One ignorer that says yes is enough; disabled components and those being destroyed have no say.
bool Ignored(const SceneObject* o) {
    for (auto& c : o->components()) {
        auto* ig = ComponentCast<ILayoutIgnorer>(c.get());
        if (ig && c->isActiveAndEnabled() && !c->IsDestroying() && ig->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return RectTransform::Require(gameObject()); }

void LayoutGroup::Awake() { RectTransform::Require(gameObject()); }

void LayoutGroup::OnEnable() {
    LayoutSystem::Register(this);
    SetDirty();
}

void LayoutGroup::OnDisable() {
    tracker_.Clear();
    LayoutSystem::Unregister(this);
    // The parent's layout may have depended on this group's sizes.
    if (SceneObject* p = gameObject()->parent()) {
        // Marks the parent's rect directly, because SetDirty queues nothing for an object that is
        // already inactive.
        if (auto* prt = dynamic_cast<RectTransform*>(p->transform())) LayoutSystem::MarkForRebuild(prt);
    }
}

void LayoutGroup::SetDirty() {
    // A group that is inactive queues nothing here; OnEnable marks it dirty when it comes on.
    if (gameObject() && gameObject()->activeInHierarchy()) LayoutSystem::MarkForRebuild(rectTransform());
}

void LayoutGroup::SetPadding(const RectOffset& p) {
    padding_ = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    childAlignment_ = a;
    SetDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (auto& child : gameObject()->children()) {
        if (!child->activeInHierarchy() || child->IsDestroying()) continue;
        auto* rt = dynamic_cast<RectTransform*>(child->transform());
        if (!rt || Ignored(child.get())) continue;
        rectChildren_.push_back(rt);
    }
    // Starts the record of driven children afresh, so a child that left the list isn't carried
    // over. The vertical pass doesn't clear it, so the entries of both axes add up over one layout
    // pass.
    tracker_.Clear();
}

// A group above reads these totals through minWidth and its siblings in the same pass, which works
// because children are calculated before parents.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Width 200, content 100, left 10 and right 30 leave a surplus of 60, so centred content starts at
// 10 + 30 = 40. Content that is too large makes the surplus negative: centred or right-aligned
// content then starts before the padding, while left-aligned content stays put.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float available = rectTransform()->rect().size()[axis];
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxisWithScale(child, axis, pos, 1.0f);
}

// The fourth argument is a size here, but a scale factor in the four-argument
// SetChildAlongAxisWithScale.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    SetChildAlongAxisWithScale(child, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor) {
    if (!child) return;
    // The size isn't listed as driven, since this overload only reads it.
    tracker_.Add(this, child,
                 axis == 0 ? DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::AnchorMinX |
                                 DrivenTransformProperties::AnchorMaxX
                           : DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::AnchorMinY |
                                 DrivenTransformProperties::AnchorMaxY);
    glm::vec2 amin = child->anchorMin();
    glm::vec2 amax = child->anchorMax();
    // Both anchors meet at the left edge (0) or the top edge (1). With no stretch between them,
    // sizeDelta is the child's size and the anchored position counts from that edge.
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    child->SetAnchors(amin, amax);
    glm::vec2 a = child->anchoredPosition();
    const float size = child->sizeDelta()[axis];
    const float pv = child->pivot()[axis];
    // The anchored position is where the pivot sits, so the scaled distance from the near edge to
    // the pivot is added. At scale 1 and pivot 0.5, pos 10 gives 10 + 50 = 60 for a width of 100,
    // and -10 - 20 = -30 for a height of 40. The y result is negative because pos counts down
    // while y points up.
    a[axis] = axis == 0 ? pos + size * pv * scaleFactor : -pos - size * (1.0f - pv) * scaleFactor;
    child->SetAnchoredPosition(a);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size,
                                             float scaleFactor) {
    if (!child) return;
    tracker_.Add(this, child,
                 axis == 0 ? DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::AnchorMinX |
                                 DrivenTransformProperties::AnchorMaxX | DrivenTransformProperties::SizeDeltaX
                           : DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::AnchorMinY |
                                 DrivenTransformProperties::AnchorMaxY | DrivenTransformProperties::SizeDeltaY);
    glm::vec2 amin = child->anchorMin();
    glm::vec2 amax = child->anchorMax();
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    child->SetAnchors(amin, amax);
    // Written once the anchors have met, when sizeDelta stands for the size itself. The size is
    // stored unscaled; the scale only enters the position below.
    glm::vec2 sd = child->sizeDelta();
    sd[axis] = size;
    child->SetSizeDelta(sd);
    glm::vec2 a = child->anchoredPosition();
    const float pv = child->pivot()[axis];
    a[axis] = axis == 0 ? pos + size * pv * scaleFactor : -pos - size * (1.0f - pv) * scaleFactor;
    child->SetAnchoredPosition(a);
}

}  // namespace engine
