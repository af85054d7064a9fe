/*
 * Shows a long list through a small set of holders, created for items that overlap the view and
 * reused once scrolled out of it. ResetItems creates the content object through Init and sets the
 * count. Setters, scrolling and resizing then lead to UpdateVisible, which finds the visible
 * range, recycles, fills, places and binds holders. Requests made by hooks during an update are
 * queued by flags instead of nested. Hooks may destroy the list, so the update code checks a
 * handle to itself before touching members again.
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/Time.h"
#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using List = RecyclingListView;

// Must stay above registered, whose initialiser tests it: statics in one file are initialised in
// order, and a false value would skip the registration.
const bool names = EnumNames<List::Orientation>::Set(
    {{"Vertical", List::Orientation::Vertical}, {"Horizontal", List::Orientation::Horizontal}});

// The adapter hooks are code; content sets the geometry.
const bool registered =
    names && TypeRegistry::Register<List>("RecyclingListView")
                 .Property<List::Orientation>("orientation", &List::orientation, &List::SetOrientation)
                 .Property<float>("itemSize", &List::itemSize, &List::SetItemSize)
                 .Property<float>("crossSize", &List::crossSize, &List::SetCrossSize)
                 .Property<float>("spacing", &List::spacing, &List::SetSpacing)
                 .Property<float>(
                     "paddingStart", &List::paddingStart,
                     [](List& l, float v) { l.SetPadding(v, l.paddingEnd()); })
                 .Property<float>(
                     "paddingEnd", &List::paddingEnd, [](List& l, float v) { l.SetPadding(l.paddingStart(), v); })
                 .Property<int>("columns", &List::columns, &List::SetColumns)
                 .Done();

// Bind hooks may change the list again; a few rounds settle it.
constexpr int kMaxUpdateRounds = 4;

}  // namespace

// Null once the root object is gone, so callers have to check.
RectTransform* RecyclingListView::ViewsHolder::rectTransform() const {
    SceneObject* o = root.Get();
    return o ? RectTransform::Require(o) : nullptr;
}

RectTransform* RecyclingListView::content() const {
    SceneObject* o = content_.Get();
    return o ? RectTransform::Require(o) : nullptr;
}

// Runs its body once; later calls return while the content object exists. Until then UpdateVisible
// does nothing, so geometry setters merely store their values.
void RecyclingListView::Init() {
    if (content_) return;
    RectTransform::Require(gameObject());
    SceneObject* c = SceneObject::Create("Content", gameObject());
    RectTransform::Require(c);
    content_ = c;
    LayoutContent();
}

void RecyclingListView::OnDestroy() {
    // The holder roots die with the content object; the holders themselves go here.
    visible_.clear();
    recycled_.clear();
}

void RecyclingListView::SetOrientation(Orientation o) {
    orientation_ = o;
    UpdateVisible(false);
}

void RecyclingListView::SetItemSize(float size) {
    // The negated comparison also catches NaN. A refused size leaves the old one in place, because
    // the line arithmetic divides by the stride.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        Log::Error("RecyclingListView.itemSize: must be positive", this);
        return;
    }
    itemSize_ = size;
    UpdateVisible(false);
}

void RecyclingListView::SetCrossSize(float size) {
    // Zero stands for "fit to the view" in cellCrossSize, and negative or non-finite values end up
    // there too.
    crossSize_ = std::isfinite(size) ? std::max(0.0f, size) : 0.0f;
    UpdateVisible(false);
}

void RecyclingListView::SetSpacing(float spacing) {
    spacing_ = std::isfinite(spacing) ? std::max(0.0f, spacing) : 0.0f;
    UpdateVisible(false);
}

void RecyclingListView::SetPadding(float start, float end) {
    paddingStart_ = std::isfinite(start) ? std::max(0.0f, start) : 0.0f;
    paddingEnd_ = std::isfinite(end) ? std::max(0.0f, end) : 0.0f;
    UpdateVisible(false);
}

void RecyclingListView::SetColumns(int columns) {
    if (columns < 1) {
        Log::Warning("RecyclingListView.columns: " + std::to_string(columns) + " raised to 1", this);
        // lineCount, ItemStart and Place divide by the column count, so it must never be below 1.
        columns = 1;
    }
    columns_ = columns;
    UpdateVisible(false);
}

// Rounds up so that a partly filled line counts: 7 items in 3 columns give (7 + 2) / 3 = 3 lines.
int RecyclingListView::lineCount() const { return (count_ + columns_ - 1) / columns_; }

float RecyclingListView::viewportLength() const {
    const Rect r = RectTransform::Require(gameObject())->rect();
    return orientation_ == Orientation::Vertical ? r.height : r.width;
}

float RecyclingListView::cellCrossSize() const {
    if (crossSize_ > 0.0f) return crossSize_;
    const Rect r = RectTransform::Require(gameObject())->rect();
    const float cross = orientation_ == Orientation::Vertical ? r.width : r.height;
    // A view 320 wide with 3 columns and spacing 10 leaves (320 - 20) / 3 = 100 for each cell. The
    // lower bound keeps wide spacing from giving a negative size.
    return std::max(0.0f, (cross - spacing_ * static_cast<float>(columns_ - 1)) / static_cast<float>(columns_));
}

// Spacing lies between lines, not after the last: 3 lines of 50 with spacing 10 and padding 5 at
// both ends make 10 + 150 + 20 = 180.
float RecyclingListView::contentLength() const {
    const int lines = lineCount();
    if (lines == 0) return paddingStart_ + paddingEnd_;
    return paddingStart_ + paddingEnd_ + static_cast<float>(lines) * itemSize_ +
           static_cast<float>(lines - 1) * spacing_;
}

// Zero when the content fits the view, which also keeps the upper bound valid for the clamps that
// use it.
float RecyclingListView::maxScrollPosition() const { return std::max(0.0f, contentLength() - viewportLength()); }

int RecyclingListView::visibleCapacity() const {
    const float view = viewportLength();
    if (view <= 0.0f) return 0;
    // The extra line covers partly visible lines at both ends: a view of 200 with stride 60 gives
    // 4 + 1 = 5 lines.
    return (static_cast<int>(std::ceil(view / stride())) + 1) * columns_;
}

float RecyclingListView::ItemStart(int itemIndex) const {
    return paddingStart_ + static_cast<float>(itemIndex / columns_) * stride();
}

void RecyclingListView::LayoutContent() {
    RectTransform* c = content();
    if (!c) return;
    if (orientation_ == Orientation::Vertical) {
        c->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        c->SetPivot({0.0f, 1.0f});
        c->SetSizeDelta({0.0f, contentLength()});
        // The content hangs from the top edge and y grows upwards, so a larger scroll lifts it and
        // brings later lines into view.
        c->SetAnchoredPosition({0.0f, scroll_});
    } else {
        c->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        c->SetPivot({0.0f, 1.0f});
        c->SetSizeDelta({contentLength(), 0.0f});
        // Horizontal content hangs from the left edge, so scrolling on moves it in negative x.
        c->SetAnchoredPosition({-scroll_, 0.0f});
    }
}

void RecyclingListView::Place(ViewsHolder& h) const {
    RectTransform* rt = h.rectTransform();
    if (!rt) return;
    const float along = ItemStart(h.itemIndex);
    const float cross = static_cast<float>(h.itemIndex % columns_) * (cellCrossSize() + spacing_);
    // Cells hang from the content's top-left corner in both orientations, hence the negated y
    // offsets below. In 3 columns, item 7 is in column 1, and cells of 100 with spacing 10 put it
    // 110 across.
    rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rt->SetPivot({0.0f, 1.0f});
    if (orientation_ == Orientation::Vertical) {
        rt->SetSizeDelta({cellCrossSize(), itemSize_});
        rt->SetAnchoredPosition({cross, -along});
    } else {
        rt->SetSizeDelta({itemSize_, cellCrossSize()});
        rt->SetAnchoredPosition({along, -cross});
    }
}

// Null when there is no hook or it yields nothing; UpdateVisibleOnce then logs the item and leaves
// its place empty.
std::unique_ptr<RecyclingListView::ViewsHolder> RecyclingListView::CreateViewsHolder(int itemIndex) {
    if (!createHook_) return nullptr;
    std::unique_ptr<ViewsHolder> h;
    Component::Guard("RecyclingListView create hook", this, [&] { h = createHook_(itemIndex); });
    return h;
}

void RecyclingListView::UpdateViewsHolder(ViewsHolder& holder) {
    if (bindHook_) Component::Guard("RecyclingListView bind hook", this, [&] { bindHook_(holder); });
}

bool RecyclingListView::IsRecyclable(const ViewsHolder& holder, int itemIndex) const {
    if (!recyclableHook_) return true;
    // Without a hook, or unless the hook says no, a recycled holder fits the item.
    bool ok = true;
    Component::Guard("RecyclingListView recyclable hook", this, [&] { ok = recyclableHook_(holder, itemIndex); });
    return ok;
}

void RecyclingListView::ResetItems(int count) {
    if (count < 0) {
        Log::Error("RecyclingListView.ResetItems: negative count " + std::to_string(count) + " taken as 0", this);
        count = 0;
    }
    Init();
    count_ = count;
    // Rebinds holders that stay visible as well, since the same index may now stand for different
    // data.
    UpdateVisible(true);
}

void RecyclingListView::Refresh() { UpdateVisible(true); }

void RecyclingListView::UpdateVisible(bool rebindAll) {
    if (!content_) return;
    // A hook called back into the list. Running a second pass now would change visible_ under the
    // loops of the first, so the request is noted, and one wish to rebind is enough to keep it.
    if (updating_) {
        updateAgain_ = true;
        rebindAgain_ = rebindAgain_ || rebindAll;
        return;
    }
    Handle<Component> self(this);
    updating_ = true;
    UpdateVisibleOnce(rebindAll);
    for (int round = 1; self && updateAgain_ && round < kMaxUpdateRounds; ++round) {
        const bool rebind = rebindAgain_;
        // Cleared before the pass, so that what is set afterwards is a new request from that pass.
        updateAgain_ = rebindAgain_ = false;
        UpdateVisibleOnce(rebind);
    }
    // The list was destroyed by a hook, so even resetting the flags would touch freed memory.
    if (!self) return;
    updating_ = false;
    updateAgain_ = rebindAgain_ = false;
}

void RecyclingListView::UpdateVisibleOnce(bool rebindAll) {
    Handle<Component> self(this);
    // The content may have shrunk since the last pass, leaving the old position beyond the end.
    scroll_ = std::clamp(scroll_, 0.0f, maxScrollPosition());
    LayoutContent();
    const float view = viewportLength();
    const int lines = lineCount();
    int first = 0;
    // With last below first the range is empty, which recycles the visible holders when there is
    // no view or no item.
    int last = -1;
    if (view > 0.0f && lines > 0) {
        const float s = stride();
        // Start padding makes the quotient negative near the top, hence the lower bound of 0.
        first = std::clamp(static_cast<int>(std::floor((scroll_ - paddingStart_) / s)), 0, lines - 1);
        if (paddingStart_ + static_cast<float>(first) * s + itemSize_ <= scroll_) ++first;
        last = std::clamp(static_cast<int>(std::floor((scroll_ + view - paddingStart_) / s)), 0, lines - 1);
        if (paddingStart_ + static_cast<float>(last) * s >= scroll_ + view) --last;
    }
    const int begin = first * columns_;
    // The last line may be partly filled: 7 items in 3 columns end at 7, not 9.
    const int end = last < first ? begin : std::min(count_, (last + 1) * columns_);

    // Holders whose item left the range wait for reuse.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const int idx = (*it)->itemIndex;
        if (idx >= begin && idx < end) {
            ++it;
            continue;
        }
        if (SceneObject* r = (*it)->root.Get()) r->SetActive(false);
        // Deactivating an object can run code that destroys this list, and the iterator with it.
        if (!self) return;
        (*it)->itemIndex = -1;
        recycled_.push_back(std::move(*it));
        it = visible_.erase(it);
    }
    std::vector<ViewsHolder*> toBind;
    for (int idx = begin; idx < end; ++idx) {
        // An item still on screen keeps its holder and is bound again only when rebindAll is set.
        if (GetItemViewsHolderIfVisible(idx)) continue;
        std::unique_ptr<ViewsHolder> h;
        for (auto it = recycled_.begin(); it != recycled_.end(); ++it) {
            // A holder whose root object was destroyed can't be shown again, so it is passed over.
            if ((*it)->root && IsRecyclable(**it, idx)) {
                h = std::move(*it);
                recycled_.erase(it);
                break;
            }
        }
        if (!h) {
            h = CreateViewsHolder(idx);
            if (!self) return;
            if (!h || !h->root) {
                Log::Error("RecyclingListView: no holder was created for item " + std::to_string(idx), this);
                continue;
            }
            h->root->SetParent(content_.Get(), false);
            RectTransform::Require(h->root.Get());
        }
        // Set before activation, so code run by SetActive already finds the right index in the
        // holder.
        h->itemIndex = idx;
        h->root->SetActive(true);
        if (!self) return;
        toBind.push_back(h.get());
        // Moving the unique_ptr doesn't move the holder itself, so the pointer in toBind stays
        // valid.
        visible_.push_back(std::move(h));
    }
    // Reused and new holders were appended at the end; sorting lets visibleHolders return them in
    // item order.
    std::sort(visible_.begin(), visible_.end(),
              [](const auto& a, const auto& b) { return a->itemIndex < b->itemIndex; });
    // Places kept holders too, because a changed size, spacing or column count arrives through
    // this same pass.
    for (auto& h : visible_) Place(*h);
    if (rebindAll) {
        toBind.clear();
        for (auto& h : visible_) toBind.push_back(h.get());
    }
    // Bind hooks may reset the list; bind by index and skip holders that moved on.
    std::vector<std::pair<ViewsHolder*, int>> binds;
    // The index is copied before a hook runs, so the check below can tell whether the holder still
    // shows that item.
    for (ViewsHolder* h : toBind) binds.emplace_back(h, h->itemIndex);
    for (auto& [h, idx] : binds) {
        if (!self) return;
        // Compares the pointer before using it, so a holder no longer listed for this index isn't
        // dereferenced.
        if (GetItemViewsHolderIfVisible(idx) != h) continue;
        UpdateViewsHolder(*h);
    }
    // Update compares this with the current size and runs another pass when they differ.
    if (self) lastViewport_ = RectTransform::Require(gameObject())->rect().size();
}

RecyclingListView::ViewsHolder* RecyclingListView::GetItemViewsHolderIfVisible(int itemIndex) const {
    for (auto& h : visible_)
        if (h->itemIndex == itemIndex) return h.get();
    return nullptr;
}

std::vector<RecyclingListView::ViewsHolder*> RecyclingListView::visibleHolders() const {
    std::vector<ViewsHolder*> out;
    for (auto& h : visible_) out.push_back(h.get());
    return out;
}

void RecyclingListView::SetScrollPosition(float position) {
    // A NaN would pass through the clamp and spoil the later range arithmetic.
    if (!std::isfinite(position)) {
        Log::Error("RecyclingListView: refused a non-finite scroll position", this);
        return;
    }
    scroll_ = std::clamp(position, 0.0f, maxScrollPosition());
    UpdateVisible(false);
}

void RecyclingListView::ScrollBy(float delta) { SetScrollPosition(scroll_ + delta); }

float RecyclingListView::ScrollTarget(int itemIndex, float offset, float pivot) {
    if (count_ == 0) return 0.0f;
    if (itemIndex < 0 || itemIndex >= count_) {
        Log::Warning("RecyclingListView.ScrollTo: item " + std::to_string(itemIndex) + " of " + std::to_string(count_) +
                         " clamped into range",
                     this);
        itemIndex = std::clamp(itemIndex, 0, count_ - 1);
    }
    // Lines up the pivot fraction of the item with the offset fraction of the view. An item of
    // size 50 starting at 600, in a view of 200 with both at 0.5, gives 600 + 25 - 100 = 525,
    // which centres it.
    const float target = ItemStart(itemIndex) + itemSize_ * pivot - viewportLength() * offset;
    return std::clamp(target, 0.0f, maxScrollPosition());
}

void RecyclingListView::ScrollTo(int itemIndex, float offset, float pivot) {
    // Stops a running animation, which would otherwise move the list away again on the next
    // Update.
    animating_ = false;
    SetScrollPosition(ScrollTarget(itemIndex, offset, pivot));
}

bool RecyclingListView::SmoothScrollTo(int itemIndex, float duration, float offset, float pivot,
                                       std::function<bool(float)> onProgress, std::function<void()> onDone,
                                       bool overrideCurrent) {
    // False means that the running scroll goes on and neither callback of this call is kept.
    if (animating_ && !overrideCurrent) return false;
    const float target = ScrollTarget(itemIndex, offset, pivot);
    // A zero, negative or NaN duration jumps at once and still reports progress 1 and completion.
    if (!(duration > 0.0f)) {
        animating_ = false;
        SetScrollPosition(target);
        if (onProgress) Component::Guard("RecyclingListView progress", this, [&] { onProgress(1.0f); });
        if (onDone) Component::Guard("RecyclingListView done", this, [&] { onDone(); });
        return true;
    }
    animating_ = true;
    animFrom_ = scroll_;
    animTo_ = target;
    animTime_ = 0.0f;
    animDuration_ = duration;
    // Overriding a running scroll replaces its callbacks, so the earlier onDone isn't called.
    animProgress_ = std::move(onProgress);
    animDone_ = std::move(onDone);
    return true;
}

void RecyclingListView::Update() {
    Handle<Component> self(this);
    if (animating_) {
        animTime_ += Time::unscaledDeltaTime();
        const float t = std::min(1.0f, animTime_ / animDuration_);
        // Eases in and out with zero speed at both ends: t = 0.25 gives about 0.156 and t = 0.5
        // gives 0.5. The progress callback gets the plain t.
        const float eased = t * t * (3.0f - 2.0f * t);
        SetScrollPosition(animFrom_ + (animTo_ - animFrom_) * eased);
        if (!self) return;
        bool goOn = true;
        if (animProgress_) {
            // The copy keeps the callable alive if it starts another smooth scroll, which
            // overwrites animProgress_.
            auto progress = animProgress_;
            Component::Guard("RecyclingListView progress", this, [&] { goOn = progress(t); });
        }
        if (!self) return;
        if (!goOn) {
            // A progress callback returning false stops the list where it is, without calling
            // done.
            animating_ = false;
        } else if (t >= 1.0f) {
            animating_ = false;
            // Moved out with animating_ already cleared, so that done can start a new scroll
            // without its callback being overwritten here.
            auto done = std::move(animDone_);
            animDone_ = nullptr;
            if (done) Component::Guard("RecyclingListView done", this, [&] { done(); });
            if (!self) return;
        }
    }
    // A resized viewport shows a different number of items.
    if (content_ && RectTransform::Require(gameObject())->rect().size() != lastViewport_) UpdateVisible(false);
}

// The pointer takes over from a smooth scroll, which ends without its done callback.
void RecyclingListView::OnBeginDrag(PointerEventData&) { animating_ = false; }

void RecyclingListView::OnDrag(PointerEventData& e) {
    // Screen pixels to UI units of this view.
    const glm::vec3 scale = transform()->lossyScale();
    if (orientation_ == Orientation::Vertical) {
        // A delta of 20 at scale 2 scrolls by 10 units. A zero scale has no such conversion, so
        // the drag is ignored.
        if (scale.y != 0.0f) ScrollBy(e.delta.y / scale.y);
    } else if (scale.x != 0.0f) {
        // The sign is reversed because LayoutContent moves horizontal content by -scroll_.
        ScrollBy(-e.delta.x / scale.x);
    }
}

void RecyclingListView::OnEndDrag(PointerEventData&) {}

}  // namespace engine
