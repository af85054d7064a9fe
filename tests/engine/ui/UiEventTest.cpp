#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

using UiEvents = EngineFixture;

// Lets touches through only inside a target rect, as a tutorial spotlight does.
class HoleFilter : public Component, public ICanvasRaycastFilter {
public:
    Handle<RectTransform> hole;
    bool IsRaycastLocationValid(const glm::vec2& sp, const CameraView* cam) override {
        RectTransform* h = hole.Get();
        return !h || !RectTransformUtility::RectangleContainsScreenPoint(h, sp, cam);
    }
};

struct Ui {
    SceneObject* canvas;
    SceneObject* play;
    Button* button;
    int clicks = 0;
};

Ui MakePlayButton() {
    Ui ui;
    ui.canvas = MakeCanvas("UIMain");
    ui.play = MakeNode("Play", ui.canvas, {200, 100});
    AddImage(ui.play);
    ui.button = ui.play->AddComponent<Button>();
    return ui;
}

TEST_F(UiEvents, FullScreenBlockerStopsATapAndAFilterLetsItThrough) {
    Ui ui = MakePlayButton();
    int clicks = 0;
    ui.button->onClick().AddListener([&] { ++clicks; });
    auto* es = EventSystem::current();

    std::string why;
    ASSERT_TRUE(es->TapNode(ui.play, &why)) << why;
    EXPECT_EQ(clicks, 1);

    // A later sibling covering the screen is on top, even fully transparent.
    auto* blocker = MakeFullScreen("Blocker", ui.canvas);
    AddImage(blocker)->SetColor({0, 0, 0, 0});
    EXPECT_FALSE(es->TapNode(ui.play, &why));
    EXPECT_NE(why.find("blocked by \"UIMain/Blocker\""), std::string::npos) << why;
    es->Tap(Centre(ui.play));
    EXPECT_EQ(clicks, 1);

    // A hole over the button lets exactly that area through.
    auto* filter = blocker->AddComponent<HoleFilter>();
    filter->hole = RT(ui.play);
    ASSERT_TRUE(es->TapNode(ui.play, &why)) << why;
    EXPECT_EQ(clicks, 2);
    const auto hits = es->RaycastAll({50, 50});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.Get(), blocker) << "outside the hole the overlay takes the touch";
}

TEST_F(UiEvents, CanvasGroupBlocksRaycastsButAlphaDoesNot) {
    Ui ui = MakePlayButton();
    int clicks = 0;
    ui.button->onClick().AddListener([&] { ++clicks; });
    auto* es = EventSystem::current();
    auto* toast = MakeFullScreen("Toast", ui.canvas);
    auto* group = toast->AddComponent<CanvasGroup>();
    auto* inner = MakeFullScreen("Panel", toast);
    AddImage(inner);

    group->SetAlpha(0.0f);
    std::string why;
    EXPECT_FALSE(es->TapNode(ui.play, &why)) << "a faded group still takes touches";

    group->SetBlocksRaycasts(false);
    EXPECT_TRUE(es->TapNode(ui.play, &why)) << why;
    EXPECT_EQ(clicks, 1);

    // A group that turns interaction off keeps the button from clicking; touches still land.
    auto* buttonGroup = ui.play->AddComponent<CanvasGroup>();
    buttonGroup->SetInteractable(false);
    EXPECT_TRUE(es->TapNode(ui.play, &why));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.button->IsInteractable());
}

// Ray casts pass over trees that hold no canvas; a canvas that turns up in such a tree later
// (made there, or moved in from elsewhere) is hit from then on.
TEST_F(UiEvents, ACanvasThatTurnsUpInAWorldTreeIsHit) {
    auto* es = EventSystem::current();
    const glm::vec2 centre(540, 960);
    struct Case {
        const char* what;
        bool moveIn;  // the canvas tree is made on its own, then put under the world tree
    };
    for (const Case& c : {Case{"made inside", false}, Case{"moved in", true}}) {
        SCOPED_TRACE(c.what);
        auto* world = SceneObject::Create(std::string("World ") + c.what);
        auto* props = SceneObject::Create("Props", world);
        SceneObject::Create("Chair", props);
        EXPECT_TRUE(es->RaycastAll(centre).empty()) << "nothing of the UI yet";

        SceneObject* hud = nullptr;
        if (c.moveIn) {
            hud = MakeCanvas("Hud");
            EXPECT_TRUE(es->RaycastAll(centre).empty()) << "a canvas with no graphic";
            auto* panel = MakeFullScreen("Panel", hud);
            AddImage(panel);
            ASSERT_EQ(es->RaycastAll(centre).size(), 1u);
            hud->SetParent(props, false);
        } else {
            hud = SceneObject::Create("Hud", props);
            hud->AddComponent<Canvas>();
            AddImage(MakeFullScreen("Panel", hud));
        }
        const auto hits = es->RaycastAll(centre);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].gameObject.Get()->name(), "Panel");
        EXPECT_TRUE(hits[0].gameObject.Get()->IsChildOf(world));

        // Switched off, then gone: the tree is passed over again.
        hud->GetComponent<Canvas>()->SetEnabled(false);
        EXPECT_TRUE(es->RaycastAll(centre).empty());
        hud->GetComponent<Canvas>()->SetEnabled(true);
        EXPECT_EQ(es->RaycastAll(centre).size(), 1u);
        SceneObject::DestroyImmediate(world);
        EXPECT_TRUE(es->RaycastAll(centre).empty());
    }
}

TEST_F(UiEvents, SortingOrderBeatsSiblingOrderAcrossCanvases) {
    // Two root canvases: the one created first sorts higher.
    auto* top = MakeCanvas("Top");
    top->GetComponent<Canvas>()->SetSortingOrder(10);
    auto* topPanel = MakeFullScreen("TopPanel", top);
    AddImage(topPanel);
    auto* bottom = MakeCanvas("Bottom");
    auto* bottomPanel = MakeFullScreen("BottomPanel", bottom);
    AddImage(bottomPanel);
    auto* es = EventSystem::current();
    auto hits = es->RaycastAll({540, 960});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.Get(), topPanel);
    top->GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(es->RaycastAll({540, 960})[0].gameObject.Get(), bottomPanel);

    // Within one canvas: a panel raised on its own canvas stays above a later overlay.
    auto* hud = MakeNode("Money", bottom, {300, 100});
    AddImage(hud);
    auto* overlay = MakeFullScreen("Overlay", bottom);
    AddImage(overlay);
    std::string why;
    EXPECT_FALSE(es->TapNode(hud, &why));
    auto* raised = hud->AddComponent<Canvas>();
    raised->SetOverrideSorting(true);
    raised->SetSortingOrder(5);
    EXPECT_TRUE(es->TapNode(hud, &why)) << why;
    raised->SetOverrideSorting(false);
    EXPECT_FALSE(es->TapNode(hud, &why)) << "lowered again";
    // Switching the outer canvas off doesn't turn the nested one into a full-screen canvas.
    bottom->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_NEAR(RT(hud)->rect().width, 300, 1e-3f);
    EXPECT_EQ(es->RaycastAll({540, 960})[0].gameObject.Get(), hud) << "it now draws on its own";
}

TEST_F(UiEvents, TapNodeSaysWhyItCannotTap) {
    Ui ui = MakePlayButton();
    auto* es = EventSystem::current();
    std::string why;
    ui.play->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_FALSE(es->TapNode(ui.play, &why));
    EXPECT_NE(why.find("not a raycast target"), std::string::npos) << why;
    ui.play->GetComponent<Image>()->SetRaycastTarget(true);
    ui.play->SetActive(false);
    EXPECT_FALSE(es->TapNode(ui.play, &why));
    EXPECT_NE(why.find("inactive"), std::string::npos) << why;
    ui.play->SetActive(true);
    ui.canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(es->TapNode(ui.play, &why));
    EXPECT_NE(why.find("no enabled canvas"), std::string::npos) << why;
    ui.canvas->GetComponent<Canvas>()->SetEnabled(true);
    // A label on the button is hit first, and the click still reaches the button.
    auto* label = MakeFullScreen("Label", ui.play);
    label->AddComponent<Text>()->SetText("Play");
    int clicks = 0;
    ui.button->onClick().AddListener([&] { ++clicks; });
    EXPECT_TRUE(es->TapNode(ui.play, &why)) << why;
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ButtonListenersRunInOrderAndSurviveAThrow) {
    Ui ui = MakePlayButton();
    std::vector<int> order;
    ui.button->onClick().AddListener([&] { order.push_back(1); });
    const int second = ui.button->onClick().AddListener([&] {
        order.push_back(2);
        throw std::runtime_error("listener failed");
    });
    ui.button->onClick().AddListener([&] { order.push_back(3); });
    auto* es = EventSystem::current();
    ASSERT_TRUE(es->TapNode(ui.play));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Logged(LogType::Exception, "listener failed"));

    ui.button->onClick().RemoveListener(second);
    order.clear();
    es->TapNode(ui.play);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));

    ui.button->SetInteractable(false);
    order.clear();
    es->TapNode(ui.play);
    EXPECT_TRUE(order.empty());
    ui.button->SetInteractable(true);
    ui.button->onClick().RemoveAllListeners();
    es->TapNode(ui.play);
    EXPECT_TRUE(order.empty());
}

TEST_F(UiEvents, ADragIsNotAClick) {
    Ui ui = MakePlayButton();
    auto* trigger = ui.play->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    for (auto [type, label] : {std::pair{EventTrigger::Type::PointerDown, "down"},
                               std::pair{EventTrigger::Type::PointerUp, "up"},
                               std::pair{EventTrigger::Type::PointerClick, "click"},
                               std::pair{EventTrigger::Type::BeginDrag, "begin"},
                               std::pair{EventTrigger::Type::Drag, "drag"},
                               std::pair{EventTrigger::Type::EndDrag, "end"}}) {
        trigger->SetReceiver(type, [&seen, l = std::string(label)](PointerEventData&) { seen.push_back(l); });
    }
    auto* es = EventSystem::current();
    const glm::vec2 c = Centre(ui.play);
    // Within the threshold it stays a click.
    es->Drag(c, c + glm::vec2(5, 0), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
    seen.clear();
    // Across it and back onto the button: a drag, and no click.
    es->Drag(c, c + glm::vec2(40, 0), 4);
    es->Drag(c, c + glm::vec2(300, 0), 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "click"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "begin"), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "end"), 2);
    EXPECT_EQ(seen[1], "begin");
}

TEST_F(UiEvents, PressSelectsAndEnterExitFollowTheFinger) {
    Ui ui = MakePlayButton();
    auto* es = EventSystem::current();
    auto* bg = MakeFullScreen("Bg", ui.canvas);
    AddImage(bg);
    bg->SetSiblingIndex(0);
    es->PointerDown(0, Centre(ui.play));
    EXPECT_EQ(es->currentSelectedGameObject(), ui.play);
    EXPECT_TRUE(ui.button->isPointerInside());
    EXPECT_EQ(ui.button->currentSelectionState(), Selectable::SelectionState::Pressed);
    es->PointerMove(0, {10, 10});
    EXPECT_FALSE(ui.button->isPointerInside());
    es->PointerUp(0, {10, 10});
    EXPECT_EQ(ui.button->currentSelectionState(), Selectable::SelectionState::Selected);
    EXPECT_FALSE(es->IsPointerOverGameObject(0)) << "a lifted finger is over nothing";
    // Pressing elsewhere drops the selection.
    es->Tap({10, 10});
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    // Releasing a finger that is not down is reported, not acted on.
    es->PointerUp(7, {10, 10});
    EXPECT_TRUE(Logged(LogType::Warning, "pointer 7 is not down"));
}

}  // namespace
