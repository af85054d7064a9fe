/*
 * Opens, hides and closes recording screens and checks both the state they end in and the order of
 * their steps. The first group calls BaseUI directly with no stack registered. The ScreenStack
 * group goes through UIMgr, which finds a screen by its object's name, moves it between a shown
 * and a hidden parent and keeps the names of full screens in szShowUI. Those tests share one
 * journal and clear it after the preparing calls, so that a comparison covers only the step being
 * tested.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/BaseUI.h"
#include "core/LogCapture.h"
#include "core/UIMgr.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"

using engine::SceneObject;

// A screen that writes down every step it takes, into a log shared by the screens of a test.
class RecordingScreen : public BaseUI {
public:
    // Not owned, and null by default, in which case nothing is noted. The vector has to outlive
    // every step the screen still takes, including OnClear on destruction.
    std::vector<std::string>* journal = nullptr;
    int inits = 0, shows = 0, hides = 0, backs = 0, updates = 0, clears = 0;
    // Empty after an opening without an argument. Reading it back needs an any_cast to the exact
    // stored type, such as int for std::any(7).
    std::any lastArg;

    void OnInit() override {
        ++inits;
        Note("init");
    }
    void OnShow(const std::any& tuple) override {
        BaseUI::OnShow(tuple);
        ++shows;
        lastArg = tuple;
        Note("show");
    }
    // Counts calls, not changes of state: hiding a hidden screen still raises the count although
    // the base class then leaves the object alone.
    void OnHide() override {
        BaseUI::OnHide();
        ++hides;
        Note("hide");
    }
    void OnBack() override {
        BaseUI::OnBack();
        ++backs;
        Note("back");
    }
    void OnUpdate() override {
        ++updates;
        Note("update");
    }
    void OnClear() override {
        ++clears;
        Note("clear");
    }

private:
    // Uses the object's current name and not uiName, so a screen that was never opened can be told
    // apart too.
    void Note(const std::string& what) {
        if (journal) journal->push_back(gameObject()->name() + ":" + what);
    }
};

// Behaves the same but is a type of its own, so a lookup by exact type can be told from one that
// also accepts derived classes.
class OtherScreen : public RecordingScreen {};

namespace {

using ScreenBase = GameFixture;

TEST_F(ScreenBase, SetUpOnceThenShownOnEveryOpening) {
    SceneObject* go = SceneObject::Create("UIShop");
    auto* screen = go->AddComponent<RecordingScreen>();
    EXPECT_EQ(screen->uiState, BaseUIState::INIT);
    EXPECT_EQ(screen->uiType, BaseUIType::CUSTOM);

    // Switched off first, so that the activeSelf() check below proves that the opening switches
    // the object on.
    go->SetActive(false);
    screen->OnOpen(std::any(7));
    EXPECT_TRUE(screen->inited);
    EXPECT_EQ(screen->uiName, "UIShop");
    EXPECT_EQ(screen->uiState, BaseUIState::SHOW);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(std::any_cast<int>(screen->lastArg), 7);

    // Hidden and renamed before the second opening: had the name been read again, uiName would now
    // be "Renamed".
    screen->OnHide();
    go->SetName("Renamed");
    screen->OnOpen();
    EXPECT_EQ(screen->inits, 1);
    EXPECT_EQ(screen->shows, 2);
    EXPECT_FALSE(screen->lastArg.has_value());
    EXPECT_EQ(screen->uiName, "UIShop");  // recorded once, on the first opening
}

TEST_F(ScreenBase, HidingAHiddenScreenChangesNothing) {
    SceneObject* go = SceneObject::Create("UIHint");
    auto* screen = go->AddComponent<RecordingScreen>();
    screen->OnHide();  // from INIT: hides
    EXPECT_EQ(screen->uiState, BaseUIState::HIDE);
    EXPECT_FALSE(go->activeSelf());

    // Someone switches the object back on by hand; a second hide must not switch it off.
    go->SetActive(true);
    // What counts is uiState, which is still HIDE, and not whether the object is active.
    screen->OnHide();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(screen->uiState, BaseUIState::HIDE);
}

// Every opening is logged, and a closing only where the screen was shown: the log says what the
// player saw, and the run's summary counts the openings.
TEST_F(ScreenBase, OpeningsAndClosingsOfShownScreensAreLogged) {
    SceneObject* go = SceneObject::Create("UIShop");
    auto* screen = go->AddComponent<RecordingScreen>();
    LogCapture log;
    screen->OnHide();  // never shown
    screen->OnOpen();
    screen->OnOpen();  // opened again while shown
    screen->OnHide();
    screen->OnHide();  // already hidden
    std::vector<std::string> lines;
    // Only plain log entries are compared, so a warning or an error would not disturb the list.
    for (const auto& e : log.entries)
        if (e.type == engine::LogType::Log) lines.push_back(e.text);
    // Five calls give three lines: the first hide finds a screen never shown, both openings count,
    // the next hide closes, and the last finds it hidden already.
    EXPECT_EQ(lines, (std::vector<std::string>{"Screen opened: UIShop", "Screen opened: UIShop", "Screen closed: UIShop"}));
}

TEST_F(ScreenBase, DestroyingTheScreenClearsIt) {
    SceneObject* go = SceneObject::Create("UIMap");
    std::vector<std::string> journal;
    go->AddComponent<RecordingScreen>()->journal = &journal;
    SceneObject::DestroyImmediate(go);
    // The screen was never opened, yet it is cleared, and destruction brings no hide with it.
    EXPECT_EQ(journal, std::vector<std::string>{"UIMap:clear"});
}

TEST_F(ScreenBase, ClosingWithoutARegisteredStackOnlyWarns) {
    SceneObject* go = SceneObject::Create("UISettings");
    auto* screen = go->AddComponent<RecordingScreen>();
    screen->OnOpen();
    screen->OnClose();
    // OnClose leaves the work to the registered stack, so without one the screen stays exactly as
    // it was.
    EXPECT_EQ(screen->uiState, BaseUIState::SHOW);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(Logged(engine::LogType::Warning, "no screen stack"));
}

TEST_F(ScreenBase, AThrowingSetUpIsLoggedAndTheScreenStillShows) {
    class Broken : public BaseUI {
    public:
        void OnInit() override { throw std::runtime_error("missing sprite"); }
    };
    SceneObject* go = SceneObject::Create("UIBroken");
    auto* screen = go->AddComponent<Broken>();
    // The exception has to be caught inside OnOpen; if it came through, the test would end here
    // and the SHOW state would never be checked.
    screen->OnOpen();
    EXPECT_TRUE(Logged(engine::LogType::Exception, "missing sprite"));
    EXPECT_EQ(screen->uiState, BaseUIState::SHOW);
}

// A screen stack with shown and hidden parents and three screens waiting under the hidden one.
class ScreenStack : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneObject* root = SceneObject::Create("UIRoot");
        show = SceneObject::Create("ShowLayer", root);
        hide = SceneObject::Create("HideLayer", root);
        // Its OnInit is deliberately not called here, so the stack works through this pointer
        // while UIMgr::inst() stays null.
        mgr = root->AddComponent<UIMgr>();
        mgr->showTf = show->transform();
        mgr->hideTf = hide->transform();
        a = Make<RecordingScreen>("A");
        b = Make<RecordingScreen>("B");
        p = Make<RecordingScreen>("P");
        // Set before the first opening. A and B keep the default CUSTOM type, which the stack
        // treats as a full screen.
        p->uiType = BaseUIType::POPUP;
    }

    // Builds a screen the way the stack expects to find it: under the hidden parent, switched off,
    // with the object's name as its key. T needs a journal member, so it has to derive from
    // RecordingScreen.
    template <class T>
    T* Make(const std::string& name) {
        SceneObject* go = SceneObject::Create(name, hide);
        auto* screen = go->AddComponent<T>();
        screen->journal = &journal;
        go->SetActive(false);
        return screen;
    }

    // Returns a copy with the bottom screen first and the top one last.
    std::vector<std::string> Stack() const { return mgr->szShowUI; }

    SceneObject* show = nullptr;
    SceneObject* hide = nullptr;
    UIMgr* mgr = nullptr;
    RecordingScreen* a = nullptr;
    RecordingScreen* b = nullptr;
    RecordingScreen* p = nullptr;
    std::vector<std::string> journal;
};

TEST_F(ScreenStack, AFullScreenHidesTheOneBelowAndComesBackWhenTheTopCloses) {
    mgr->OnOpen("A");
    EXPECT_EQ(Stack(), std::vector<std::string>{"A"});  // stacked under its object's name at once
    // The text is wrapped in std::string because a bare literal would be stored as const char*,
    // and the any_cast below would throw.
    mgr->OnOpen("B", std::any(std::string("from-map")));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B"}));
    // A is hidden before B is set up, so the two are never shown together.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:init", "A:show", "A:hide", "B:init", "B:show"}));
    EXPECT_EQ(a->uiState, BaseUIState::HIDE);
    EXPECT_EQ(std::any_cast<std::string>(b->lastArg), "from-map");
    EXPECT_EQ(b->gameObject()->parent(), show);
    EXPECT_EQ(show->GetChild(show->childCount() - 1), b->gameObject());  // drawn on top

    journal.clear();
    mgr->OnClose("B");
    // The closed screen is cleared before it is hidden. The one below gets "back" and not "show",
    // so its last argument is not overwritten.
    EXPECT_EQ(journal, (std::vector<std::string>{"B:clear", "B:hide", "A:back"}));
    EXPECT_EQ(b->uiState, BaseUIState::CLOSE);
    EXPECT_EQ(b->gameObject()->parent(), hide);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(a->uiState, BaseUIState::SHOW);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(Stack(), std::vector<std::string>{"A"});
}

TEST_F(ScreenStack, APopUpIsNotStackedAndHidesNothing) {
    mgr->OnOpen("A");
    mgr->OnOpen("B");
    journal.clear();
    mgr->OnOpen("P");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"P:init", "P:show"}));
    EXPECT_EQ(b->uiState, BaseUIState::SHOW);

    journal.clear();
    mgr->OnClose("P");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B"}));
    // B is told that it is on top again although the pop-up never hid it.
    EXPECT_EQ(journal, (std::vector<std::string>{"P:clear", "P:hide", "B:back"}));
}

TEST_F(ScreenStack, UnknownNamesAndClosedScreensAreLeftAlone) {
    mgr->OnOpen("Nowhere");
    mgr->OnClose("A");  // not opened through the stack yet
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(mgr->showedUIList.empty());

    mgr->OnOpen("A");
    mgr->OnClose("A");
    journal.clear();
    // A second close finds the screen closed already and takes no step, neither on it nor on a
    // screen below.
    mgr->OnClose("A");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(ScreenStack, AClosedScreenIsFoundAgainAndSetUpOnlyOnce) {
    mgr->OnOpen("A");
    mgr->OnClose("A");
    mgr->OnOpen("A");
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(a->shows, 2);
    EXPECT_EQ(a->uiState, BaseUIState::SHOW);
    EXPECT_EQ(a->gameObject()->parent(), show);
    // Reopening reuses the existing entry; a second one for the same screen would make this 2.
    EXPECT_EQ(mgr->showedUIList.size(), 1u);
    EXPECT_EQ(mgr->GetShowUI("A"), a);
    EXPECT_EQ(mgr->GetHideUI("A"), nullptr);  // it lies under the shown parent now
    EXPECT_EQ(mgr->GetHideUI("B"), b);
}

TEST_F(ScreenStack, ClosingAFullScreenPopsTheTopWhateverItNames) {
    mgr->OnOpen("A");
    mgr->OnOpen("B");
    journal.clear();
    mgr->OnClose("A");  // A is below B, yet B's name leaves the stack
    EXPECT_EQ(Stack(), std::vector<std::string>{"A"});
    // The stack {A, B} loses its last entry and becomes {A}. A is cleared and hidden as the named
    // screen, then called back as the new top, while B takes no step at all.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:clear", "A:hide", "A:back"}));
    EXPECT_EQ(a->uiState, BaseUIState::SHOW);  // brought back as the top, though closed a moment ago
}

TEST_F(ScreenStack, ShownScreensAreUpdatedEachFrameInOpeningOrder) {
    mgr->OnOpen("P");
    mgr->OnOpen("A");
    mgr->OnOpen("B");  // hides A
    journal.clear();
    engine_->Step();
    // A was opened between the two but is hidden by B, so it gets no update; the pop-up keeps its
    // earlier place.
    EXPECT_EQ(journal, (std::vector<std::string>{"P:update", "B:update"}));
}

TEST_F(ScreenStack, ScreensByExactTypeAndClosingThroughTheRegisteredStack) {
    auto* other = Make<OtherScreen>("O");
    mgr->OnOpen("A");
    mgr->OnOpen("O");
    EXPECT_EQ(mgr->GetUI<OtherScreen>(), other);
    // O is a RecordingScreen by inheritance as well, but only the exact type matches. A is found
    // although O hides it.
    EXPECT_EQ(mgr->GetUI<RecordingScreen>(), a);

    EXPECT_EQ(UIMgr::inst(), nullptr);  // nothing registers the stack by itself
    mgr->OnInit();
    ASSERT_EQ(UIMgr::inst(), mgr);
    // Closing from the screen itself now reaches the stack through UIMgr::inst(), which pops O and
    // brings A back.
    other->OnClose();
    EXPECT_EQ(other->uiState, BaseUIState::CLOSE);
    EXPECT_EQ(a->uiState, BaseUIState::SHOW);
}

}  // namespace
