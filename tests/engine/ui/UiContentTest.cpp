/*
 * Takes UI through its content formats and checks that nothing is lost on the way: JSON text is
 * loaded into the active scene, a frame step settles the layout, and the tests then look objects
 * up by path, copy them, write them out again or press their buttons. Buttons bound in content
 * send messages to a small receiver component, which appends to one shared log that the tests
 * compare in call order. The receiver type has to be registered before a load can name it, and the
 * log has to be emptied between tests because it outlives the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/content/ContentWriter.h"
#include "engine/layout/ContentSizeFitter.h"
#include "engine/layout/GridLayoutGroup.h"
#include "engine/layout/LayoutElement.h"
#include "engine/layout/VerticalLayoutGroup.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

struct Heard {
    // The object whose receiver got the message, or null for an entry added by a plain listener.
    Handle<SceneObject> who;
    std::string what;
};
// Shared at namespace scope because receivers are created by the loader and have no link back to
// the fixture.
std::vector<Heard> heard;

// The screens' controller stand-in: content binds its messages to buttons.
class UiSampleReceiver : public Component {
public:
    // Takes an int, while Note takes text: the argument written in content has to be turned into
    // the parameter's type before the call.
    void Confirm(int code) { heard.push_back({gameObject(), "Confirm " + std::to_string(code)}); }
    void Note(const std::string& text) { heard.push_back({gameObject(), "Note " + text}); }
    void Close() { heard.push_back({gameObject(), "Close"}); }
};

// Initialising a namespace constant runs the registration before any test body. The strings are
// the names content must use for the component and its messages, so renaming one breaks the JSON
// that refers to it.
const bool registered = TypeRegistry::Register<UiSampleReceiver>("UiSampleReceiver")
                            .Message("Confirm", &UiSampleReceiver::Confirm)
                            .Message("Note", &UiSampleReceiver::Note)
                            .Message("Close", &UiSampleReceiver::Close)
                            .Done();

// Finds the content folder beside this source file through __FILE__, so the source tree must still
// be at the path the build used when the tests run.
std::string ContentRoot() { return (std::filesystem::path(__FILE__).parent_path() / "content").string(); }

class UiContent : public EngineFixture {
protected:
    void SetUp() override {
        // Has to come first, because the loader below is taken from the engine that the base
        // fixture provides.
        EngineFixture::SetUp();
        heard.clear();
        loader_ = &ContentLoader::Of(*engine_);
        loader_->SetContentRoot(ContentRoot());
    }

    // Looks the scene up on each call, so it follows a change of the active scene. One must exist.
    Scene& scene() { return *engine_->scenes().GetActiveScene(); }

    // Loads scene text held in the test, under a made-up scene path. Leave the error out when
    // success or failure is enough.
    bool LoadText(const std::string& text, std::string* error = nullptr) {
        return loader_->LoadSceneFromText(text, "scenes/test.json", scene(), error);
    }

    // Returns the messages in the order they arrived. With no object given it includes everything;
    // with one given, listener entries drop out because their sender is null.
    static std::vector<std::string> Said(const SceneObject* who = nullptr) {
        std::vector<std::string> out;
        for (auto& h : heard)
            if (!who || h.who.Get() == who) out.push_back(h.what);
        return out;
    }

    // Borrowed from the engine and set in SetUp; the fixture does not delete it.
    ContentLoader* loader_ = nullptr;
};

void ExpectVec(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// The rect values a copy must keep, with the items' laid-out places.
void ExpectSamplePanel(SceneObject* panel) {
    auto* rt = RT(panel);
    ExpectVec(rt->anchorMin(), {0, 1}, "anchorMin");
    ExpectVec(rt->anchorMax(), {0, 1}, "anchorMax");
    ExpectVec(rt->pivot(), {0, 1}, "pivot");
    ExpectVec(rt->sizeDelta(), {600, 900}, "sizeDelta");
    ExpectVec(rt->anchoredPosition(), {40, -100}, "anchoredPosition");
    // 720 x 1280 against 1080 x 1920: scale 2/3, so the canvas is 1080 x 1920 units.
    const glm::vec3 upperLeft = rt->GetWorldCorners()[1];
    // World corners are screen pixels, so the caller must have set the screen to 720 x 1280 first.
    // The offset of 40 units becomes 26.67 pixels, and the top edge is 66.67 pixels below 1280.
    EXPECT_NEAR(upperLeft.x, 40.0f * 2 / 3, 1e-3f);
    EXPECT_NEAR(upperLeft.y, 1280 - 100.0f * 2 / 3, 1e-3f);

    SceneObject* list = panel->FindChild("List");
    // An ASSERT in here leaves this helper but not the test that called it.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 3);
    // The steps between the items differ, 90 and then 80, so an evenly spaced list would not pass.
    const float tops[] = {-70, -160, -240};
    for (int i = 0; i < 3; ++i) {
        auto* item = RT(list->GetChild(i));
        EXPECT_NEAR(item->anchoredPosition().x, 200, 1e-3f) << i;
        EXPECT_NEAR(item->anchoredPosition().y, tops[i], 1e-3f) << i;
        EXPECT_NEAR(item->rect().width, 380, 1e-3f) << i;
    }
}

TEST_F(UiContent, TheSampleScreenLoadsLaysOutAndItsButtonCallsWhatContentBound) {
    Screen::SetResolution(720, 1280);
    std::string error;
    ASSERT_TRUE(loader_->LoadScene("scenes/UiSample.json", scene(), &error)) << error;
    // One frame lets the layout group place the items before their positions are read.
    engine_->Step();

    SceneObject* root = SceneObject::Find("UIRoot");
    ASSERT_NE(root, nullptr);
    auto* canvas = root->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 5);
    auto* scaler = root->GetComponent<CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1080, 1920));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.5f);
    // Both ratios are 2/3 at this resolution, so the match value of 0.5 cannot change the result.
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-5f);
    ExpectVec(RT(root)->rect().size(), {1080, 1920}, "canvas rect");

    SceneObject* panel = SceneObject::Find("UIRoot/Panel");
    ExpectSamplePanel(panel);
    auto* title = SceneObject::Find("UIRoot/Panel/Title")->GetComponent<Text>();
    EXPECT_EQ(title->text(), "Kitchen");
    EXPECT_EQ(title->fontSize(), 40);
    EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(title->horizontalOverflow(), Text::HorizontalWrapMode::Overflow);
    EXPECT_FALSE(title->raycastTarget());
    auto* bg = panel->GetComponent<Image>();
    EXPECT_EQ(bg->sprite(), "panel_bg");
    EXPECT_EQ(bg->type(), Image::Type::Sliced);
    EXPECT_FLOAT_EQ(bg->color().a, 0.9f);

    // Content-bound calls run first, in their order, then the listeners code added.
    SceneObject* ok = SceneObject::Find("UIRoot/Panel/OkButton");
    auto* button = ok->GetComponent<Button>();
    // The button's graphic has to resolve to the Image on the same object.
    EXPECT_EQ(button->targetGraphic(), ok->GetComponent<Image>());
    // Logged with a null sender, so it shows in the full list below but not in the lists asked for
    // by object.
    button->onClick().AddListener([] { heard.push_back({nullptr, "listener"}); });
    std::string why;
    // The tap goes through the event system, so this also proves that nothing covers the button.
    // If it fails, the reason is in the message.
    ASSERT_TRUE(EventSystem::current()->TapNode(ok, &why)) << why;
    SceneObject* receiver = SceneObject::Find("Receiver");
    EXPECT_EQ(Said(), (std::vector<std::string>{"Confirm 7", "Note ok", "listener"}));
    // One binding points at the panel and the other at an object outside it. The copy test relies
    // on that difference.
    EXPECT_EQ(Said(panel), std::vector<std::string>{"Confirm 7"});
    EXPECT_EQ(Said(receiver), std::vector<std::string>{"Note ok"});

}

TEST_F(UiContent, ACopyOfThePanelKeepsItsRectsAndPointsItsBindingsIntoTheCopy) {
    Screen::SetResolution(720, 1280);
    ASSERT_TRUE(loader_->LoadScene("scenes/UiSample.json", scene()));
    engine_->Step();
    SceneObject* root = SceneObject::Find("UIRoot");
    SceneObject* panel = SceneObject::Find("UIRoot/Panel");

    // The copy gets the same parent, so the same anchors and offset put it exactly over the
    // original.
    SceneObject* copy = SceneObject::Instantiate(panel, root);
    ASSERT_NE(copy, nullptr);
    engine_->Step();
    ExpectSamplePanel(copy);
    // The original is checked again, since making a copy beside it must not move it.
    ExpectSamplePanel(panel);

    SceneObject* okCopy = copy->FindChild("OkButton");
    const auto& calls = okCopy->GetComponent<Button>()->onClick().persistentCalls();
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target.Get(), copy) << "a target inside the panel is the copy's";
    EXPECT_EQ(calls[1].target.Get(), SceneObject::Find("Receiver")) << "a target outside stays";
    // References between components follow the same rule as call targets: the copied button must
    // not keep the original's Image.
    EXPECT_EQ(okCopy->GetComponent<Button>()->targetGraphic(), okCopy->GetComponent<Image>());

    // The copy is the later sibling, so it is on top: its button takes the tap.
    std::string why;
    ASSERT_TRUE(EventSystem::current()->TapNode(okCopy, &why)) << why;
    EXPECT_EQ(Said(copy), std::vector<std::string>{"Confirm 7"});
    // Had the binding kept its old target, the message would have arrived here, even with the tap
    // on the copy.
    EXPECT_TRUE(Said(panel).empty());

    // A template of the panel instanced into another canvas by content keeps the same values.
    const nlohmann::json tmpl = ContentWriter::WriteTemplate(*panel);
    // Serves the template from memory under a single path and fails for any other. The reader
    // refers to locals of this test by reference, so it must not be used after the test ends.
    loader_->SetFileReader([&](const std::string& path, std::string& text, std::string& error) {
        if (path != "prefabs/Panel.json") {
            error = "no file";
            return false;
        }
        // Goes through text rather than handing over the JSON object, so the written form itself
        // is what gets parsed.
        text = ContentWriter::ToText(tmpl);
        return true;
    });
    std::string error;
    // The new canvas repeats the sample's scaler settings, because the panel check compares pixels
    // and needs the same 2/3 scale. The override names a child of the instance and replaces one
    // field of its Text.
    ASSERT_TRUE(LoadText(R"({"objects": [{"name": "Other", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}}],
        "children": [{"instance": "prefabs/Panel.json", "name": "Shop",
          "overrides": {"Title": {"components": {"Text": {"text": "Shop"}}}}}]}]})",
                         &error))
        << error;
    engine_->Step();
    SceneObject* shop = SceneObject::Find("Other/Shop");
    ASSERT_NE(shop, nullptr);
    // The override touches only the title's text, so the rects and the laid-out items must match
    // the sample as before.
    ExpectSamplePanel(shop);
    EXPECT_EQ(shop->FindChild("Title")->GetComponent<Text>()->text(), "Shop");
    // The target was the template's own root, so in the instance it has to become the renamed
    // root.
    EXPECT_EQ(shop->FindChild("OkButton")->GetComponent<Button>()->onClick().persistentCalls()[0].target.Get(),
              shop);
}

// Builds a tree in code, writes it, reads it into a second scene and writes that again. Equal
// output proves that reading and writing agree; the getters at the end catch a field that both
// passes drop alike.
TEST_F(UiContent, UiFieldsSurviveAWriteAndARead) {
    auto* canvasObject = MakeCanvas("UI", {1080, 1920}, 0.5f);
    auto* canvas = canvasObject->GetComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(12);
    auto* scaler = canvasObject->GetComponent<CanvasScaler>();
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);

    auto* panel = MakeNode("Panel", canvasObject, {300, 200}, {15, -25});
    // Changing anchors and pivot leaves the size delta and offset as numbers: the checks at the
    // end still expect (300, 200) and (15, -25).
    RT(panel)->SetAnchors({0.1f, 0.2f}, {0.9f, 0.3f});
    RT(panel)->SetPivot({0.25f, 0.75f});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetAlpha(0.4f);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    group->SetIgnoreParentGroups(true);
    auto* image = AddImage(panel);
    image->SetSprite("bar_fill");
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillOrigin(1);
    image->SetFillClockwise(false);
    image->SetFillAmount(0.35f);
    image->SetPreserveAspect(true);
    image->SetGreyscale(true);
    image->SetColor({0.5f, 0.25f, 1.0f, 0.75f});
    image->SetRaycastTarget(false);

    auto* rawObject = MakeNode("Raw", panel, {64, 64});
    auto* raw = rawObject->AddComponent<RawImage>();
    raw->SetTexture("avatar");
    raw->SetUvRect(Rect(0.25f, 0.5f, 0.5f, 0.25f));

    auto* label = MakeNode("Label", panel, {200, 40})->AddComponent<Text>();
    label->SetText("<b>Hi</b>");
    label->SetFontSize(32);
    label->SetLineSpacing(1.5f);
    label->SetSupportRichText(false);
    label->SetAlignment(TextAnchor::LowerRight);
    label->SetVerticalOverflow(Text::VerticalWrapMode::Overflow);

    auto* buttonObject = MakeNode("Button", panel, {100, 50});
    auto* button = buttonObject->AddComponent<Button>();
    button->SetInteractable(false);
    buttonObject->AddComponent<UiSampleReceiver>();
    PersistentCall call;
    call.target = buttonObject;
    call.component = "UiSampleReceiver";
    call.method = "Confirm";
    // A float for a message that takes an int. The binding is stored and never pressed here, so
    // the argument must come back as the float it was.
    call.argument = 0.5f;
    // Names no component, and the empty name must survive the trip as empty.
    PersistentCall plain;
    plain.target = canvasObject;
    plain.method = "Close";
    button->onClick().SetPersistentCalls({call, plain});

    auto* listObject = MakeNode("List", canvasObject, {400, 600});
    auto* vertical = listObject->AddComponent<VerticalLayoutGroup>();
    // The order ends with top and bottom; the bottom value read back below is the 4.
    vertical->SetPadding({1, 2, 3, 4});
    vertical->SetSpacing(7.5f);
    vertical->SetChildAlignment(TextAnchor::MiddleCenter);
    vertical->SetChildControlHeight(true);
    vertical->SetChildForceExpandWidth(false);
    vertical->SetChildScaleWidth(true);
    auto* fitter = listObject->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* element = MakeNode("Cell", listObject, {10, 10})->AddComponent<LayoutElement>();
    element->SetMinHeight(20);
    element->SetPreferredWidth(90);
    element->SetFlexibleHeight(2);
    element->SetLayoutPriority(3);
    element->SetIgnoreLayout(true);

    auto* grid = MakeNode("Grid", canvasObject, {500, 500})->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({120, 80});
    grid->SetSpacing({4, 6});
    grid->SetStartCorner(GridLayoutGroup::Corner::LowerRight);
    grid->SetStartAxis(GridLayoutGroup::StartAxis::Vertical);
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
    grid->SetConstraintCount(3);

    auto* scroll = MakeNode("Scroll", canvasObject, {500, 800})->AddComponent<RecyclingListView>();
    scroll->SetOrientation(RecyclingListView::Orientation::Horizontal);
    scroll->SetItemSize(140);
    scroll->SetCrossSize(90);
    scroll->SetSpacing(8);
    scroll->SetPadding(12, 16);
    scroll->SetColumns(2);
    // The second scene gets a step before it is written too, so values driven by layout have
    // settled in both before they are compared.
    engine_->Step();

    const nlohmann::json written = ContentWriter::WriteScene(scene());
    const std::string text = ContentWriter::ToText(written);
    // Enums are written by name, not by number, so the text does not depend on their order in the
    // code.
    EXPECT_NE(text.find(R"("alignment": "LowerRight")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("method": "Confirm")"), std::string::npos) << text;

    // A separate scene keeps the loaded tree apart from the first one, which has the same object
    // names and is still alive.
    Scene* again = engine_->scenes().CreateScene("Again");
    std::string error;
    ASSERT_TRUE(loader_->LoadSceneFromText(text, "scenes/written.json", *again, &error)) << error;
    engine_->Step();
    // Compares the whole document, so a field changed by reading shows up even without a getter
    // check below.
    EXPECT_EQ(ContentWriter::WriteScene(*again), written);

    SceneObject* ui = again->GetRootGameObjects().at(0);
    auto* rt = RT(ui->FindChild("Panel"));
    ExpectVec(rt->anchorMin(), {0.1f, 0.2f}, "anchorMin");
    ExpectVec(rt->anchorMax(), {0.9f, 0.3f}, "anchorMax");
    ExpectVec(rt->pivot(), {0.25f, 0.75f}, "pivot");
    ExpectVec(rt->sizeDelta(), {300, 200}, "sizeDelta");
    ExpectVec(rt->anchoredPosition(), {15, -25}, "anchoredPosition");
    EXPECT_FLOAT_EQ(ui->FindChild("Panel")->GetComponent<Image>()->fillAmount(), 0.35f);
    EXPECT_EQ(ui->FindChild("Panel")->GetComponent<CanvasGroup>()->ignoreParentGroups(), true);
    EXPECT_EQ(ui->FindChild("Panel/Raw")->GetComponent<RawImage>()->uvRect(), Rect(0.25f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(ui->FindChild("List")->GetComponent<VerticalLayoutGroup>()->padding().bottom, 4);
    EXPECT_EQ(ui->FindChild("Grid")->GetComponent<GridLayoutGroup>()->constraintCount(), 3);
    EXPECT_FLOAT_EQ(ui->FindChild("Scroll")->GetComponent<RecyclingListView>()->paddingEnd(), 16);
    auto* b = ui->FindChild("Panel/Button")->GetComponent<Button>();
    ASSERT_EQ(b->onClick().persistentCallCount(), 2);
    const PersistentCall& back = b->onClick().persistentCalls()[0];
    // References must land on objects of the second scene; pointing back at the equally named
    // originals would fail.
    EXPECT_EQ(back.target.Get(), ui->FindChild("Panel/Button"));
    // std::get throws if the variant holds another type, so this checks the stored type as well as
    // the value.
    EXPECT_EQ(std::get<float>(back.argument), 0.5f);
    EXPECT_EQ(b->onClick().persistentCalls()[1].target.Get(), ui);
    EXPECT_TRUE(b->onClick().persistentCalls()[1].component.empty());
}

TEST_F(UiContent, ARectTransformEntryTakesTheTransformsPlaceAndKeepsItsPose) {
    // Badge has both a plain transform entry and a rect entry, with the rect listed after the
    // Image. Scale and rotation come from the first, size and offset from the second.
    ASSERT_TRUE(LoadText(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Badge", "transform": {"scale": [2, 2, 1], "rotation": [0, 0, 30]},
         "components": [{"type": "Image"},
                        {"type": "RectTransform", "fields": {"sizeDelta": [80, 40], "anchoredPosition": [5, 6]}}]},
        {"name": "Plain", "components": [{"type": "Image"}]}]}]})"));
    SceneObject* badge = SceneObject::Find("UI/Badge");
    auto* rt = dynamic_cast<RectTransform*>(badge->transform());
    ASSERT_NE(rt, nullptr);
    // The rect takes over the transform's slot at the front, although content lists it after the
    // Image.
    EXPECT_EQ(badge->components().front().get(), rt);
    EXPECT_EQ(rt->localScale(), glm::vec3(2, 2, 1));
    EXPECT_NEAR(rt->localEulerAngles().z, 30.0f, 1e-3f);
    ExpectVec(rt->sizeDelta(), {80, 40}, "sizeDelta");
    ExpectVec(rt->anchoredPosition(), {5, 6}, "anchoredPosition");
    // A graphic without a rect entry gets a default rect on waking.
    EXPECT_NE(dynamic_cast<RectTransform*>(SceneObject::Find("UI/Plain")->transform()), nullptr);

    // A second rect entry would drop the first one's values: refused.
    std::string error;
    // The load fails as a whole, and the message must name the second entry, index 1, as the one
    // at fault.
    EXPECT_FALSE(LoadText(R"({"objects": [{"name": "Twice", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [80, 40]}}, {"type": "RectTransform"}]}]})",
                          &error));
    EXPECT_NE(error.find("components[1].type: \"Twice\" has its RectTransform already"), std::string::npos) << error;
}

TEST_F(UiContent, BadCallBindingsFailOrWarnAndCallsThatCannotBeMadeLog) {
    struct Case {
        // A piece of raw JSON, pasted into the button's onClick list. Some rows are valid JSON of
        // the wrong shape on purpose, such as a bare string.
        const char* call;
        // A fragment looked for inside the full message, which also carries the path to the field.
        const char* error;  // empty: loads
    };
    const Case cases[] = {
        {R"({"target": {"ref": "UI"}, "component": "NoSuchType", "method": "Close"})",
         "onClick[0].component: unknown component type \"NoSuchType\""},
        {R"({"target": {"ref": "Nowhere"}, "method": "Close"})", "onClick[0].target: no object at \"Nowhere\""},
        {R"({"component": "UiSampleReceiver", "method": "Close"})", "onClick[0].target: a call needs a target"},
        {R"({"target": {"ref": "UI"}, "method": ""})", "onClick[0].method: expected a message name"},
        {R"({"target": {"ref": "UI"}, "method": "Close", "argument": [1]})", "onClick[0].argument: expected"},
        {R"("Close")", "onClick[0]: expected {"},
    };
    for (const Case& c : cases) {
        // The pasted call is the sole entry in the list, which is why the expected messages speak
        // of onClick[0].
        const std::string text = std::string(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"},
            {"type": "UiSampleReceiver"}], "children": [{"name": "B", "components": [{"type": "Image"},
            {"type": "Button", "fields": {"onClick": [)") + c.call + "]}}]}]}]}";
        std::string error;
        EXPECT_FALSE(LoadText(text, &error)) << c.call;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The object is declared before the bad button, so this shows that a failure undoes what
        // the text had already described. It also keeps the rounds independent of each other.
        EXPECT_EQ(SceneObject::Find("UI"), nullptr) << "a failed load leaves nothing";
    }

    // A message the target lacks only warns at load; the click logs an error and the next call
    // still runs.
    ASSERT_TRUE(LoadText(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"},
        {"type": "UiSampleReceiver"}], "children": [{"name": "B", "components": [{"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
          {"target": {"ref": "UI"}, "component": "UiSampleReceiver", "method": "Vanish"},
          {"target": {"ref": "UI/Gone"}, "method": "Close"},
          {"target": {"ref": "UI"}, "component": "UiSampleReceiver", "method": "Note", "argument": 3}]}}]},
        {"name": "Gone"}]}]})"));
    EXPECT_TRUE(Logged(LogType::Warning, "UI call UiSampleReceiver.Vanish on \"UI\": no such message there"));
    // The object exists at load, so its reference resolves; it has no receiver for the message,
    // which makes this a warning and not an error.
    EXPECT_TRUE(Logged(LogType::Warning, "UI call Close on \"Gone\": no such message there"));
    // Removed at once, before the press below, so the call meets a target that was there at load
    // and is gone now.
    SceneObject::DestroyImmediate(SceneObject::Find("UI/Gone"));
    SceneObject* b = SceneObject::Find("UI/B");
    // Press runs the click without a pointer or raycast, so nothing on the screen can affect the
    // result.
    b->GetComponent<Button>()->Press();
    EXPECT_TRUE(Logged(LogType::Error, "has no message \"Vanish\""));
    EXPECT_TRUE(Logged(LogType::Error, "its target is gone"));
    // The two failing calls come first, so this entry proves the list runs on past them. The
    // number 3 reaches the text parameter as "3".
    EXPECT_EQ(Said(), std::vector<std::string>{"Note 3"});

    // Not interactable: nothing runs.
    heard.clear();
    // The same press now has to do nothing. The log was emptied above, since the earlier entry
    // would hide that.
    b->GetComponent<Button>()->SetInteractable(false);
    b->GetComponent<Button>()->Press();
    EXPECT_TRUE(heard.empty());
}

}  // namespace
