/*
 * Places a UI rectangle relative to its parent's by storing a local position and converting it to
 * and from an anchored offset. Sync climbs the parents through rect() and shifts the local
 * position when the parent rect differs from the one last seen. Setters that change anchors, pivot
 * or size report it to UiChanges and then walk down with SyncChildren, so descendants follow.
 * PlaceAt reads parentRectSeen_ as it is, so its callers sync first.
 */
#include "engine/ui/RectTransform.h"

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiChanges.h"

namespace engine {

namespace {

// Every setter keeps the anchored position, so content may list these in any order (and JSON
// objects come back sorted by name).
const bool registered =
    TypeRegistry::Register<RectTransform>("RectTransform")
        .Base<Transform>()
        .Property<glm::vec2>("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property<glm::vec2>("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property<glm::vec2>("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property<glm::vec2>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property<glm::vec2>("anchoredPosition", &RectTransform::anchoredPosition,
                             &RectTransform::SetAnchoredPosition)
        .Done();

}  // namespace

// Gives null for a null object. AddComponent runs only when the present transform is of another
// kind, so repeated calls return the same rect transform.
RectTransform* RectTransform::Require(SceneObject* object) {
    if (!object) return nullptr;
    if (auto* rt = dynamic_cast<RectTransform*>(object->transform())) return rt;
    return object->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRectTransform() const {
    SceneObject* owner = gameObject();
    SceneObject* p = owner ? owner->parent() : nullptr;
    return p ? dynamic_cast<RectTransform*>(p->transform()) : nullptr;
}

// Const so that getters can call it: the bookkeeping fields are mutable, and the local position is
// changed through self.
void RectTransform::Sync() const {
    auto* self = const_cast<RectTransform*>(this);
    // The screen-driven size has to be in place before the children read this rect.
    if (Canvas* c = driver_.Get(); c && c->gameObject() == gameObject() && c->isTopmost()) c->DriveRootRect(*self);
    SceneObject* owner = gameObject();
    if (!owner) return;
    SceneObject* p = owner->parent();
    RectTransform* prt = parentRectTransform();
    // prt->rect() syncs the parent first, so the recursion settles the chain from the root down.
    const Rect current = prt ? prt->rect() : Rect{};
    const Handle<SceneObject> parentHandle(p);
    // A flag is needed because a null parent is a valid state and can't stand for "not seen yet".
    if (!synced_) {
        // First use: the local position's x, y are taken as the anchored position.
        synced_ = true;
        parentSeen_ = parentHandle;
        // An empty rect puts the anchor reference at (0, 0), so the step below reads the local
        // position unchanged as the anchored one.
        parentRectSeen_ = Rect{};
    } else if (!(parentSeen_ == parentHandle)) {
        // Reparented: the local pose was kept (or set) by the move; accept it as it is.
        parentSeen_ = parentHandle;
        // Recording the new parent's rect without moving means that the anchored position is from
        // now on derived from the kept pose.
        parentRectSeen_ = current;
        return;
    }
    if (current != parentRectSeen_) {
        const glm::vec3 lp = localPosition();
        // The offset must be taken against the old rect before that is overwritten. If the
        // reference goes from (-100, -50) to (-150, -50), a local position of (-90, -50) keeps its
        // offset (10, 0) and becomes (-140, -50).
        const glm::vec2 anchored = glm::vec2(lp) - AnchorReference(parentRectSeen_);
        parentRectSeen_ = current;
        const glm::vec2 xy = AnchorReference(current) + anchored;
        self->SetLocalPosition({xy.x, xy.y, lp.z});
    }
}

// Descent stops at a child with a plain transform. Rect transforms below it see an empty parent
// rect, so a change up here doesn't affect them.
void RectTransform::SyncChildren() {
    SceneObject* owner = gameObject();
    if (!owner) return;
    for (auto& child : owner->children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(child->transform())) {
            rt->Sync();
            rt->SyncChildren();
        }
    }
}

void RectTransform::ForceUpdate() {
    Sync();
    SyncChildren();
}

glm::vec2 RectTransform::AnchorReference(const Rect& parent) const {
    const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parent.position() + parent.size() * anchor;
}

Rect RectTransform::parentRect() const {
    Sync();
    return parentRectSeen_;
}

Rect RectTransform::rect() const {
    Sync();
    const glm::vec2 size = parentRectSeen_.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::anchoredPosition() const {
    Sync();
    return glm::vec2(localPosition()) - AnchorReference(parentRectSeen_);
}

glm::vec3 RectTransform::anchoredPosition3D() const {
    const glm::vec2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

void RectTransform::PlaceAt(const glm::vec2& anchored) {
    const glm::vec2 xy = AnchorReference(parentRectSeen_) + anchored;
    SetLocalPosition({xy.x, xy.y, localPosition().z});
}

// Moving the element leaves its own rect unchanged, so the children need no sync.
void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
    Sync();
    PlaceAt(v);
}

void RectTransform::SetAnchoredPosition3D(const glm::vec3& v) {
    Sync();
    const glm::vec2 xy = AnchorReference(parentRectSeen_) + glm::vec2(v);
    SetLocalPosition({xy.x, xy.y, v.z});
}

void RectTransform::SetAnchorMin(const glm::vec2& v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(const glm::vec2& v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    // Read under the old anchors. PlaceAt then applies the same offset to the new reference point,
    // which moves the local position.
    const glm::vec2 keep = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    UiChanges::GeometryChanged();
    PlaceAt(keep);
    SyncChildren();
}

void RectTransform::SetPivot(const glm::vec2& v) {
    const glm::vec2 keep = anchoredPosition();
    pivot_ = v;
    UiChanges::GeometryChanged();
    PlaceAt(keep);
    SyncChildren();
}

// The anchor reference doesn't depend on the size, so the position stays and the rect grows around
// the pivot.
void RectTransform::SetSizeDelta(const glm::vec2& v) {
    Sync();
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    UiChanges::GeometryChanged();
    SyncChildren();
}

void RectTransform::SetOffsetMin(const glm::vec2& v) {
    // Moves the lower-left corner, keeping the upper-right one.
    const glm::vec2 offset = v - offsetMin();
    const glm::vec2 a = anchoredPosition();
    sizeDelta_ -= offset;
    UiChanges::GeometryChanged();
    // The pivot moves by its share of the change. With size 100, pivot 0.5 and position 0, moving
    // the lower edge from -50 to -30 gives size 80 and position 10, so the upper edge stays at 50.
    PlaceAt(a + offset * (glm::vec2(1.0f) - pivot_));
    SyncChildren();
}

void RectTransform::SetOffsetMax(const glm::vec2& v) {
    const glm::vec2 offset = v - offsetMax();
    const glm::vec2 a = anchoredPosition();
    sizeDelta_ += offset;
    UiChanges::GeometryChanged();
    // The lower-left corner stays put here, so the pivot moves by its own fraction of the growth.
    PlaceAt(a + offset * pivot_);
    SyncChildren();
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {glm::vec3(r.xMin(), r.yMin(), 0.0f), glm::vec3(r.xMin(), r.yMax(), 0.0f),
            glm::vec3(r.xMax(), r.yMax(), 0.0f), glm::vec3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();  // syncs the whole parent chain
    const glm::mat4 m = localToWorldMatrix();
    for (auto& c : corners) c = glm::vec3(m * glm::vec4(c, 1.0f));
    return corners;
}

glm::vec3 RectTransform::worldCenter() const {
    const auto c = GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre even when the
    // element is rotated.
    return (c[0] + c[2]) * 0.5f;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Sync();
    const int i = static_cast<int>(axis);
    glm::vec2 sd = sizeDelta_;
    // Takes off what the anchors already span: a size of 300 in a parent 200 wide with anchors 0
    // to 1 needs a sizeDelta of 100.
    sd[i] = size - parentRectSeen_.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Sync();
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    const float anchor = farEdge ? 1.0f : 0.0f;
    // Read before the anchors change, so the other axis keeps its offset.
    glm::vec2 a = anchoredPosition();
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    UiChanges::GeometryChanged();
    // From the right edge, inset 10, size 50 and pivot 0.5 give -10 - 25 = -35, which leaves the
    // right side at -10.
    a[i] = farEdge ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
    PlaceAt(a);
    SyncChildren();
}

}  // namespace engine
