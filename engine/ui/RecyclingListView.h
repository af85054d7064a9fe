#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class RectTransform;
class SceneObject;

// A scrolling list (or grid, with several columns) over many items that keeps scene objects
// only for the items in view. The view's own rect is the viewport; holders live under a
// "Content" child. An adapter supplies the item count and three hooks, either as callbacks or
// by overriding the virtuals: create a holder for an item, bind a holder to its item, and say
// whether a holder may be reused for another item (for lists of several kinds). Holders that
// scroll out of view are deactivated and reused for items scrolling in, so the number of
// holders stays within visibleCapacity() however long the list is. A drag on the view scrolls
// it; headless there is no inertia and no elastic overscroll.
class RecyclingListView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class Orientation { Vertical = 0, Horizontal = 1 };

    // One holder: a root object for one item at a time. Adapters derive to keep their views.
    class ViewsHolder {
    public:
        virtual ~ViewsHolder() = default;
        Handle<SceneObject> root;
        int itemIndex = -1;
        RectTransform* rectTransform() const;
    };
    using CreateHook = std::function<std::unique_ptr<ViewsHolder>(int itemIndex)>;
    using BindHook = std::function<void(ViewsHolder& holder)>;
    using RecyclableHook = std::function<bool(const ViewsHolder& holder, int itemIndex)>;

    void Update() override;
    void OnDestroy() override;

    // Layout of the items, in UI units. itemSize is along the scroll axis; a cross size of 0
    // shares the viewport's other side evenly between the columns.
    Orientation orientation() const { return orientation_; }
    void SetOrientation(Orientation o);
    float itemSize() const { return itemSize_; }
    void SetItemSize(float size);
    float crossSize() const { return crossSize_; }
    void SetCrossSize(float size);
    float spacing() const { return spacing_; }
    void SetSpacing(float spacing);
    float paddingStart() const { return paddingStart_; }
    float paddingEnd() const { return paddingEnd_; }
    void SetPadding(float start, float end);
    // Cells per line; 1 is a plain list.
    int columns() const { return columns_; }
    void SetColumns(int columns);

    void SetCreateHolder(CreateHook hook) { createHook_ = std::move(hook); }
    void SetBindHolder(BindHook hook) { bindHook_ = std::move(hook); }
    void SetIsRecyclable(RecyclableHook hook) { recyclableHook_ = std::move(hook); }

    // Creates the content object; further calls do nothing.
    void Init();
    bool isInitialized() const { return static_cast<bool>(content_); }
    // The data changed: a new item count; every holder in view is bound again.
    void ResetItems(int count);
    int itemCount() const { return count_; }
    // Binds the holders in view again (same items, new data).
    void Refresh();

    // Scrolls so that the point of the item at normalizedPositionOfItemPivotToUse (0 = its
    // start, 1 = its end) sits at normalizedOffsetFromViewportStart of the viewport (0 = the
    // start). Indexes out of range are clamped with a warning.
    void ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart = 0.0f,
                  float normalizedPositionOfItemPivotToUse = 0.0f);
    // The same, eased over `duration` seconds of real time. onProgress gets 0..1 each frame and
    // may return false to stop; onDone runs at the end. False when another animation runs and
    // may not be overridden.
    bool SmoothScrollTo(int itemIndex, float duration, float normalizedOffsetFromViewportStart = 0.0f,
                        float normalizedPositionOfItemPivotToUse = 0.0f, std::function<bool(float)> onProgress = {},
                        std::function<void()> onDone = {}, bool overrideCurrentScrollingAnimation = false);
    bool isAnimating() const { return animating_; }

    // Distance scrolled from the start, clamped to [0, maxScrollPosition()].
    float scrollPosition() const { return scroll_; }
    void SetScrollPosition(float position);
    void ScrollBy(float delta);
    float maxScrollPosition() const;
    float contentLength() const;
    float viewportLength() const;
    // The most holders ever in view at once (for one kind of holder).
    int visibleCapacity() const;

    ViewsHolder* GetItemViewsHolderIfVisible(int itemIndex) const;
    // In item order.
    std::vector<ViewsHolder*> visibleHolders() const;
    int visibleHolderCount() const { return static_cast<int>(visible_.size()); }
    // Holders made so far, in view or waiting for reuse.
    int holderCount() const { return static_cast<int>(visible_.size() + recycled_.size()); }
    RectTransform* content() const;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    virtual std::unique_ptr<ViewsHolder> CreateViewsHolder(int itemIndex);
    virtual void UpdateViewsHolder(ViewsHolder& holder);
    virtual bool IsRecyclable(const ViewsHolder& holder, int itemIndex) const;

private:
    void UpdateVisible(bool rebindAll);
    void UpdateVisibleOnce(bool rebindAll);
    void LayoutContent();
    void Place(ViewsHolder& holder) const;
    float stride() const { return itemSize_ + spacing_; }
    int lineCount() const;
    float cellCrossSize() const;
    float ItemStart(int itemIndex) const;
    float ScrollTarget(int itemIndex, float offset, float pivot);

    Orientation orientation_ = Orientation::Vertical;
    float itemSize_ = 100.0f;
    float crossSize_ = 0.0f;
    float spacing_ = 0.0f;
    float paddingStart_ = 0.0f;
    float paddingEnd_ = 0.0f;
    int columns_ = 1;
    int count_ = 0;
    float scroll_ = 0.0f;
    Handle<SceneObject> content_;
    CreateHook createHook_;
    BindHook bindHook_;
    RecyclableHook recyclableHook_;
    std::vector<std::unique_ptr<ViewsHolder>> visible_;
    std::vector<std::unique_ptr<ViewsHolder>> recycled_;
    bool updating_ = false;
    bool updateAgain_ = false;
    bool rebindAgain_ = false;
    glm::vec2 lastViewport_{-1.0f};

    bool animating_ = false;
    float animFrom_ = 0.0f;
    float animTo_ = 0.0f;
    float animTime_ = 0.0f;
    float animDuration_ = 0.0f;
    std::function<bool(float)> animProgress_;
    std::function<void()> animDone_;
};

}  // namespace engine
