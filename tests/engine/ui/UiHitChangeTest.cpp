#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/layout/VerticalLayoutGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

// The event system keeps what it learnt about the UI from one ray cast to the next (while a
// finger drags, it casts every frame). Whatever changes in between must show in the very next
// cast, with no frame stepped.
namespace {

using UiHitChanges = EngineFixture;

// A raycast filter whose answer changes without telling anyone.
class Gate : public Component, public ICanvasRaycastFilter {
public:
    bool open = true;
    bool IsRaycastLocationValid(const glm::vec2&, const CameraView*) override { return open; }
};

// A canvas with a full-screen backdrop and, drawn over it inside a full-screen holder, a
// 200 x 100 button in the middle of the screen.
struct Ui {
    SceneObject* canvas = nullptr;
    SceneObject* back = nullptr;
    SceneObject* holder = nullptr;
    SceneObject* front = nullptr;
};

Ui MakeUi() {
    Ui ui;
    ui.canvas = MakeCanvas("UI");
    ui.back = MakeFullScreen("Back", ui.canvas);
    AddImage(ui.back);
    ui.holder = MakeFullScreen("Holder", ui.canvas);
    ui.front = MakeNode("Front", ui.holder, {200, 100});
    AddImage(ui.front);
    ui.front->AddComponent<Button>();
    return ui;
}

std::string TopAt(EventSystem& es, const glm::vec2& p) {
    const auto hits = es.RaycastAll(p);
    const SceneObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
    return top ? top->name() : "";
}

std::vector<std::string> NamesAt(EventSystem& es, const glm::vec2& p) {
    std::vector<std::string> names;
    for (const auto& hit : es.RaycastAll(p)) {
        const SceneObject* o = hit.gameObject.Get();
        names.push_back(o ? o->name() : "<gone>");
    }
    return names;
}

TEST_F(UiHitChanges, EachKindOfChangeShowsInTheNextCast) {
    struct Case {
        const char* what;
        std::function<void(Ui&)> prepare;  // before the casts that warm up, may be empty
        std::function<void(Ui&)> change;
        const char* top;  // the top hit afterwards at the point the button covered
    };
    const std::vector<Case> cases = {
        {"button deactivated", {}, [](Ui& ui) { ui.front->SetActive(false); }, "Back"},
        {"its holder deactivated", {}, [](Ui& ui) { ui.holder->SetActive(false); }, "Back"},
        {"its image disabled", {}, [](Ui& ui) { ui.front->GetComponent<Image>()->SetEnabled(false); }, "Back"},
        {"raycastTarget off", {}, [](Ui& ui) { ui.front->GetComponent<Image>()->SetRaycastTarget(false); }, "Back"},
        {"a canvas group stops blocking", [](Ui& ui) { ui.holder->AddComponent<CanvasGroup>(); },
         [](Ui& ui) { ui.holder->GetComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Back"},
        {"a non-blocking canvas group added",
         {},
         [](Ui& ui) { ui.holder->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
         "Back"},
        {"a filter closes", [](Ui& ui) { ui.holder->AddComponent<Gate>(); },
         [](Ui& ui) { ui.holder->GetComponent<Gate>()->open = false; }, "Back"},
        {"moved by layout",
         [](Ui& ui) {
             auto* group = ui.holder->AddComponent<VerticalLayoutGroup>();
             group->SetChildControlWidth(false);
             group->SetChildControlHeight(false);
             group->SetChildForceExpandWidth(false);
             group->SetChildForceExpandHeight(false);
         },
         [](Ui& ui) {
             RectOffset padding;
             padding.top = 300;
             ui.holder->GetComponent<VerticalLayoutGroup>()->SetPadding(padding);
         },
         "Back"},
        {"moved through its transform",
         {},
         [](Ui& ui) { RT(ui.front)->SetLocalPosition(RT(ui.front)->localPosition() + glm::vec3(400, 0, 0)); },
         "Back"},
        {"its holder moved",
         {},
         [](Ui& ui) {
             RT(ui.holder)->Translate({0, 500, 0});
         },
         "Back"},
        {"its holder scaled down", {}, [](Ui& ui) { RT(ui.holder)->SetLocalScale(glm::vec3(0.0f)); }, "Back"},
        {"stretched in a holder that shrinks",
         [](Ui& ui) {
             RT(ui.front)->SetAnchors({0, 0}, {1, 1});
             RT(ui.front)->SetSizeDelta({-880, -1820});
         },
         [](Ui& ui) {
             RT(ui.holder)->SetSizeDelta({-1000, 0});
         },
         "Back"},
        {"resized to nothing",
         {},
         [](Ui& ui) {
             RT(ui.front)->SetSizeDelta({0, 0});
         },
         "Back"},
        {"the screen widened", {}, [](Ui&) { Screen::SetResolution(2160, 1920); }, "Back"},
        {"the canvas scaled",
         [](Ui& ui) {
             RT(ui.front)->SetAnchoredPosition({300, 0});
         },
         [](Ui& ui) { ui.canvas->GetComponent<Canvas>()->SetScaleFactor(0.25f); }, "Back"},
        {"a cover made on top", {}, [](Ui& ui) { AddImage(MakeFullScreen("Cover", ui.canvas)); }, "Cover"},
        {"a hidden cover shown",
         [](Ui& ui) {
             auto* cover = MakeFullScreen("Cover", ui.canvas);
             AddImage(cover);
             cover->SetActive(false);
         },
         [](Ui& ui) { ui.canvas->transform()->Find("Cover")->gameObject()->SetActive(true); }, "Cover"},
        {"a cover moved in through its transform",
         [](Ui& ui) {
             auto* cover = MakeNode("Cover", ui.canvas, {300, 300});
             AddImage(cover);
             RT(cover)->Translate({600, 0, 0});
         },
         [](Ui& ui) {
             ui.canvas->transform()->Find("Cover")->Translate({-600, 0, 0});
         },
         "Cover"},
        {"a cover grown from nothing",
         [](Ui& ui) {
             AddImage(MakeNode("Cover", ui.canvas, {0, 0}));
         },
         [](Ui& ui) {
             RT(ui.canvas->transform()->Find("Cover")->gameObject())->SetSizeDelta({300, 300});
         },
         "Cover"},
        {"the backdrop raised", {}, [](Ui& ui) { ui.back->SetAsLastSibling(); }, "Back"},
        {"button destroyed", {}, [](Ui& ui) { SceneObject::Destroy(ui.front); }, "Back"},
        {"button destroyed at once", {}, [](Ui& ui) { SceneObject::DestroyImmediate(ui.front); }, "Back"},
        {"its image destroyed", {}, [](Ui& ui) { SceneObject::Destroy(ui.front->GetComponent<Image>()); }, "Back"},
        {"moved to a canvas below",
         [](Ui&) {
             auto* low = MakeCanvas("Low");
             low->GetComponent<Canvas>()->SetSortingOrder(-1);
         },
         [](Ui& ui) {
             for (SceneObject* root : ui.canvas->scene()->GetRootGameObjects())
                 if (root->name() == "Low") ui.holder->SetParent(root, false);
         },
         "Back"},
        {"a popup canvas sorted up",
         [](Ui&) {
             auto* popup = MakeCanvas("Popup");
             popup->GetComponent<Canvas>()->SetSortingOrder(-1);
             AddImage(MakeFullScreen("Shade", popup));
         },
         [](Ui& ui) {
             for (SceneObject* root : ui.canvas->scene()->GetRootGameObjects())
                 if (root->name() == "Popup") root->GetComponent<Canvas>()->SetSortingOrder(1);
         },
         "Shade"},
        {"raised on its own canvas under a cover",
         [](Ui& ui) {
             AddImage(MakeFullScreen("Cover", ui.canvas));
             ui.front->AddComponent<Canvas>();
         },
         [](Ui& ui) {
             auto* own = ui.front->GetComponent<Canvas>();
             own->SetOverrideSorting(true);
             own->SetSortingOrder(3);
         },
         "Front"},
        {"the canvas switched off", {}, [](Ui& ui) { ui.canvas->GetComponent<Canvas>()->SetEnabled(false); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ui ui = MakeUi();
        if (c.prepare) c.prepare(ui);
        auto* es = EventSystem::current();
        es->RaycastAll({0, 0});  // lays out what is pending
        const glm::vec2 p = Centre(ui.front);
        // Cast twice, and elsewhere, so whatever is kept is kept.
        const std::string before = TopAt(*es, p);
        EXPECT_NE(before, c.top) << "the change must matter";
        es->RaycastAll({20, 20});
        EXPECT_EQ(TopAt(*es, p), before);
        c.change(ui);
        EXPECT_EQ(TopAt(*es, p), c.top) << "was " << before;
        EventSystem fresh;
        EXPECT_EQ(NamesAt(*es, p), NamesAt(fresh, p)) << "a cast that kept nothing sees the same";
        for (SceneObject* root : ui.canvas->scene()->GetRootGameObjects()) SceneObject::DestroyImmediate(root);
        Screen::Reset();
    }
}

// A disabled button still takes the touch (its image is hit) but no longer clicks.
TEST_F(UiHitChanges, ADisabledButtonIsHitButDoesNotClick) {
    Ui ui = MakeUi();
    auto* button = ui.front->GetComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    auto* es = EventSystem::current();
    const glm::vec2 p = Centre(ui.front);
    es->Tap(p);
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(false);
    EXPECT_EQ(TopAt(*es, p), "Front");
    es->Tap(p);
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(true);
    es->Tap(p);
    EXPECT_EQ(clicks, 2);
}

// A finger drags across the screen while the UI changes under it, one change per step: every
// cast sees what a cast that kept nothing sees.
TEST_F(UiHitChanges, ADragAcrossAChangingUiSeesWhatAFreshCastSees) {
    Ui ui = MakeUi();
    auto* popup = MakeCanvas("Popup");
    auto* shade = MakeNode("Shade", popup, {600, 600}, {-200, 300});
    AddImage(shade);
    auto* group = ui.holder->AddComponent<CanvasGroup>();
    auto* extra = MakeNode("Extra", ui.holder, {300, 300}, {250, -250});
    AddImage(extra);
    const std::vector<std::function<void()>> steps = {
        [] {},
        [&] {
            RT(ui.front)->SetAnchoredPosition({150, 0});
        },
        [&] { popup->GetComponent<Canvas>()->SetSortingOrder(-2); },
        [&] { extra->SetActive(false); },
        [&] { group->SetBlocksRaycasts(false); },
        [&] { extra->SetActive(true); },
        [&] { group->SetBlocksRaycasts(true); },
        [&] {
            RT(shade)->SetSizeDelta({1200, 200});
        },
        [&] { shade->transform()->SetAsFirstSibling(); },
        [&] { popup->GetComponent<Canvas>()->SetSortingOrder(4); },
        [&] { extra->SetParent(popup, false); },
        [&] { popup->GetComponent<Canvas>()->SetScaleFactor(2.0f); },
        [&] { Screen::SetResolution(720, 1280); },
        [&] { SceneObject::Destroy(shade); },
        [&] { ui.front->GetComponent<Image>()->SetRaycastTarget(false); },
    };
    auto* es = EventSystem::current();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        EventSystem fresh;
        for (float x = 40; x < 1080; x += 130) {
            for (float y = 40; y < 1920; y += 170) {
                const glm::vec2 p(x, y);
                ASSERT_EQ(NamesAt(*es, p), NamesAt(fresh, p)) << "step " << i << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
