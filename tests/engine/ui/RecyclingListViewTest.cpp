#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/frame/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RecyclingListView.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

// What a game adapter keeps per holder: its views, found under the root.
class RowHolder : public RecyclingListView::ViewsHolder {
public:
    int boundTo = -1;
    int binds = 0;
    bool wide = false;
};

struct ListFixture : EngineFixture {
    SceneObject* canvas = nullptr;
    SceneObject* viewGo = nullptr;
    RecyclingListView* view = nullptr;
    int created = 0;
    std::map<int, int> clicks;

    void Build(glm::vec2 viewport, int columns = 1) {
        canvas = MakeCanvas("UI");
        viewGo = MakeNode("List", canvas, viewport);
        AddImage(viewGo);  // takes drags on the gaps between rows
        view = viewGo->AddComponent<RecyclingListView>();
        view->SetItemSize(100);
        view->SetColumns(columns);
        view->SetCreateHolder([this](int) {
            auto h = std::make_unique<RowHolder>();
            auto* root = SceneObject::Create("Row" + std::to_string(created++));
            RT(root);
            AddImage(root);
            auto* button = root->AddComponent<Button>();
            RowHolder* raw = h.get();
            button->onClick().AddListener([this, raw] { ++clicks[raw->boundTo]; });
            h->root = root;
            return h;
        });
        view->SetBindHolder([](RecyclingListView::ViewsHolder& vh) {
            auto& h = static_cast<RowHolder&>(vh);
            h.boundTo = h.itemIndex;
            ++h.binds;
        });
        view->Init();
    }

    // Every holder in view shows its own item, and there are no more holders than fit.
    void ExpectConsistent() {
        std::set<int> indexes;
        for (auto* vh : view->visibleHolders()) {
            auto* h = static_cast<RowHolder*>(vh);
            EXPECT_EQ(h->boundTo, h->itemIndex);
            EXPECT_TRUE(h->root->activeSelf());
            indexes.insert(h->itemIndex);
        }
        EXPECT_EQ(static_cast<int>(indexes.size()), view->visibleHolderCount());
        EXPECT_LE(view->holderCount(), view->visibleCapacity());
    }
};

using RecyclingList = ListFixture;

TEST_F(RecyclingList, BindsWhatIsInViewAndReusesHoldersOnScroll) {
    Build({400, 500});
    view->ResetItems(100);
    EXPECT_EQ(view->visibleCapacity(), 6);
    ASSERT_EQ(view->visibleHolderCount(), 5);
    EXPECT_EQ(view->visibleHolders().front()->itemIndex, 0);
    EXPECT_EQ(view->visibleHolders().back()->itemIndex, 4);
    ExpectConsistent();

    view->ScrollBy(50);  // rows 0..5 now overlap the viewport
    EXPECT_EQ(view->visibleHolderCount(), 6);
    ExpectConsistent();

    view->ScrollTo(50);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 5000);
    ASSERT_NE(view->GetItemViewsHolderIfVisible(50), nullptr);
    EXPECT_EQ(view->GetItemViewsHolderIfVisible(49), nullptr);
    EXPECT_EQ(view->visibleHolders().back()->itemIndex, 54);
    ExpectConsistent();

    // Through the whole list and back: never more holders than fit.
    for (float s = 0; s < 10000; s += 37) {
        view->SetScrollPosition(s);
        ExpectConsistent();
    }
    EXPECT_FLOAT_EQ(view->scrollPosition(), view->maxScrollPosition());
    EXPECT_EQ(view->GetItemViewsHolderIfVisible(99) != nullptr, true);
    EXPECT_EQ(created, 6);

    // Holders sit where their item is: row i is i * 100 below the content's top.
    auto* h = view->GetItemViewsHolderIfVisible(97);
    EXPECT_NEAR(h->rectTransform()->anchoredPosition().y, -9700, 1e-2f);

    // Rebinding touches the holders in view and nothing else.
    int before = 0;
    for (auto* vh : view->visibleHolders()) before += static_cast<RowHolder*>(vh)->binds;
    view->Refresh();
    int after = 0;
    for (auto* vh : view->visibleHolders()) after += static_cast<RowHolder*>(vh)->binds;
    EXPECT_EQ(after - before, view->visibleHolderCount());

    // A shorter list clamps the scroll and drops what no longer exists.
    view->ResetItems(3);
    EXPECT_EQ(view->scrollPosition(), 0.0f);
    EXPECT_EQ(view->visibleHolderCount(), 3);
    ExpectConsistent();
}

TEST_F(RecyclingList, GridColumnsAndScrollTarget) {
    Build({300, 500}, 3);
    view->ResetItems(30);  // 10 rows of 3
    EXPECT_EQ(view->visibleHolderCount(), 15);
    auto* h = view->GetItemViewsHolderIfVisible(4);  // row 1, column 1
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->rectTransform()->anchoredPosition().x, 100, 1e-3f);
    EXPECT_NEAR(h->rectTransform()->anchoredPosition().y, -100, 1e-3f);
    EXPECT_NEAR(h->rectTransform()->rect().width, 100, 1e-3f);
    // Item 13 is on row 4; centred in the viewport its middle sits at 250.
    view->ScrollTo(13, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 400 + 50 - 250);
    view->ScrollTo(-1);
    EXPECT_TRUE(Logged(LogType::Warning, "clamped into range"));
    EXPECT_EQ(view->scrollPosition(), 0.0f);
    ExpectConsistent();
}

TEST_F(RecyclingList, HoldersOfAnotherKindAreNotReused) {
    Build({400, 300});
    view->SetIsRecyclable([](const RecyclingListView::ViewsHolder& vh, int index) {
        return static_cast<const RowHolder&>(vh).wide == (index % 2 == 1);
    });
    view->SetBindHolder([](RecyclingListView::ViewsHolder& vh) {
        auto& h = static_cast<RowHolder&>(vh);
        if (h.binds++ == 0) h.wide = h.itemIndex % 2 == 1;  // the kind is fixed at creation
        EXPECT_EQ(h.wide, h.itemIndex % 2 == 1) << "item " << h.itemIndex;
        h.boundTo = h.itemIndex;
    });
    view->ResetItems(40);
    for (float s = 0; s < 4000; s += 70) view->SetScrollPosition(s);
    EXPECT_LE(view->holderCount(), 2 * view->visibleCapacity());
}

TEST_F(RecyclingList, DraggingScrollsAndDoesNotClickATappedRow) {
    Build({400, 500});
    view->ResetItems(20);
    auto* es = EventSystem::current();
    auto* first = view->GetItemViewsHolderIfVisible(0);
    ASSERT_TRUE(es->TapNode(first->root.Get()));
    EXPECT_EQ(clicks[0], 1);

    const glm::vec2 from = Centre(view->GetItemViewsHolderIfVisible(1)->root.Get());
    es->Drag(from, from + glm::vec2(0, 120), 6);
    EXPECT_NEAR(view->scrollPosition(), 120, 1e-3f);
    EXPECT_EQ(clicks[1], 0) << "the drag went to the list, not to the row's button";

    // A smooth scroll runs on real time and reports its end.
    bool done = false;
    ASSERT_TRUE(view->SmoothScrollTo(10, 0.5f, 0, 0, {}, [&] { done = true; }));
    EXPECT_FALSE(view->SmoothScrollTo(5, 0.5f)) << "one animation at a time unless overridden";
    Time::SetTimeScale(0.0f);  // the game paused (the card draw does this)
    engine_->RunFrames(40);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(view->scrollPosition(), 1000);
    ExpectConsistent();
}

}  // namespace
