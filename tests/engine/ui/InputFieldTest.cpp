/*
 * Checks text fields at three levels: the character filter, the events and display of a focused
 * field, and typing driven by a JSON input script. The fixture builds two fields and records the
 * change and end-edit events of the first, so tests compare whole event histories. Those lists
 * build up within a test, which makes the order of steps matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

using Type = InputField::ContentType;

// Googletest builds a new fixture object for each test, so the recorded events start empty every
// time.
class InputFields : public EngineFixture {
protected:
    // UIMain/Panel/Name and UIMain/Panel/Id, with a text each and a placeholder on the name.
    void SetUp() override {
        EngineFixture::SetUp();
        // The object names matter: the input script finds its field by the path UIMain/Panel/Name.
        auto* canvas = MakeCanvas("UIMain");
        auto* panel = MakeFullScreen("Panel", canvas);
        name = Field(MakeNode("Name", panel, {600, 100}, {0, 200}));
        // The fields sit 400 apart and are 100 high, so they do not overlap and a tap reaches just
        // one of them.
        id = Field(MakeNode("Id", panel, {600, 100}, {0, -200}));
        auto* hint = AddImage(MakeNode("Hint", name->gameObject(), {600, 100}));
        name->SetPlaceholder(hint);
        // Only the name field is recorded; edits to the id field never show up in these lists.
        name->onValueChanged.AddListener([this](std::string t) { changes.push_back(t); });
        name->onEndEdit.AddListener([this](std::string t) { ends.push_back(t); });
    }
    InputField* Field(SceneObject* node) {
        AddImage(node);
        auto* field = node->AddComponent<InputField>();
        field->SetTextComponent(MakeNode("Text", node, {600, 100})->AddComponent<Text>());
        return field;
    }
    InputField* name = nullptr;
    InputField* id = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFields, ContentTypesAndLimitFilterWhatIsTyped) {
    struct Case {
        Type type;
        int limit;
        const char* typed;
        const char* kept;
    };
    // A limit of 0 means no limit. Rejected characters do not use up the limit: "ab-cdef" with
    // limit 4 drops the hyphen and still keeps "abcd". A minus counts only at the front and a
    // decimal point only once, so "3.1.4" becomes "3.14".
    for (const Case& c : {
             Case{Type::Standard, 0, "Li Lei\n", "Li Lei"},
             Case{Type::IntegerNumber, 0, "-12-3a4", "-1234"},
             Case{Type::DecimalNumber, 0, "3.1.4", "3.14"},
             Case{Type::Alphanumeric, 18, "11010519491231002X", "11010519491231002X"},
             Case{Type::Alphanumeric, 4, "ab-cdef", "abcd"},
             Case{Type::Name, 0, "王小明 O'Neil-2", "王小明 O'Neil-"},
             Case{Type::Name, 2, "王小明", "王小"},  // characters, not bytes
             Case{Type::EmailAddress, 0, "a.b@c d", "a.b@cd"},
             Case{Type::Pin, 4, "12a345", "1234"},
         }) {
        // Each case runs twice, through the static filter and through a real field, so that both
        // must agree.
        EXPECT_EQ(InputField::Filter(c.typed, c.type, c.limit), c.kept) << c.typed;
        id->contentType = c.type;
        id->characterLimit = c.limit;
        // The field is shared by all cases, so the text left by the previous one has to go first.
        id->SetTextWithoutNotify("");
        id->TypeText(c.typed);
        EXPECT_EQ(id->text(), c.kept) << c.typed;
    }
}

TEST_F(InputFields, EventsFocusAndWhatIsShown) {
    EXPECT_TRUE(name->placeholder()->enabled());
    ASSERT_TRUE(EventSystem::current()->TapNode(name->gameObject()));
    EXPECT_TRUE(name->isFocused());
    EXPECT_EQ(name->TypeText("Ann"), 3);
    // Typing notifies once per character, each time with the whole text so far.
    EXPECT_EQ(changes, (std::vector<std::string>{"A", "An", "Ann"}));
    EXPECT_FALSE(name->placeholder()->enabled());
    EXPECT_EQ(name->textComponent()->text(), "Ann");
    EXPECT_TRUE(ends.empty());

    // Tapping the other field ends this edit, once.
    ASSERT_TRUE(EventSystem::current()->TapNode(id->gameObject()));
    EXPECT_FALSE(name->isFocused());
    EXPECT_TRUE(id->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));
    // The edit is already over, so ending it again must not send a second event.
    name->DeactivateInputField();
    EXPECT_EQ(ends.size(), 1u);

    // SetText notifies only a change; the quiet form never does.
    name->SetText("Ann");
    name->SetText("Bob");
    name->SetTextWithoutNotify("Cy");
    EXPECT_EQ(changes.back(), "Bob");
    // Three changes came from typing and one from "Bob"; the repeated "Ann" and the quiet "Cy" add
    // none.
    EXPECT_EQ(changes.size(), 4u);

    // Passwords are shown masked, one star per character.
    id->contentType = Type::Password;
    id->SetText("密码ab");
    // The text is 8 bytes in UTF-8 but 4 characters, hence four stars; text() still returns the
    // real value.
    EXPECT_EQ(id->textComponent()->text(), "****");
    EXPECT_EQ(id->text(), "密码ab");

    // A field that is not interactable takes nothing.
    name->SetInteractable(false);
    EXPECT_EQ(name->TypeText("x"), 0);
    EXPECT_EQ(name->text(), "Cy");
}

TEST_F(InputFields, AnInputScriptTypesIntoAFieldAndEndsTheEdit) {
    std::string error;
    auto script = InputScript::Parse(R"({"actions": [
        {"frame": 2, "do": "type", "node": "UIMain/Panel/Name", "text": "Wang Fang"},
        {"frame": 2, "do": "type", "node": "UIMain/Panel/Missing", "text": "x"}
    ]})",
                                     "input.json", error);
    // Must stop the test on failure, because the script is dereferenced next.
    ASSERT_TRUE(script) << error;
    InputScriptPlayer::Instance()->Play(*script);
    // Three frames are enough to reach the actions set for frame 2.
    engine_->RunFrames(3);
    EXPECT_EQ(name->text(), "Wang Fang");
    // A scripted type action is a complete edit: it also ends the edit and drops the focus, with
    // no tap elsewhere. The bad path in the second action gives a warning only.
    EXPECT_EQ(ends, (std::vector<std::string>{"Wang Fang"}));
    EXPECT_FALSE(name->isFocused());
    EXPECT_TRUE(Logged(LogType::Warning, "InputDriver.Type \"UIMain/Panel/Missing\": no active object at that path"));
    // The log tells what was done without the typed text itself.
    EXPECT_TRUE(Logged(LogType::Log, "type 9 bytes into \"UIMain/Panel/Name\""));
    for (auto& entry : logs_) EXPECT_EQ(entry.text.find("Wang Fang"), std::string::npos) << entry.text;

    // A type action without its text is rejected at parse time, and the error names the absent
    // key.
    EXPECT_FALSE(InputScript::Parse(R"({"actions": [{"frame": 1, "do": "type", "node": "A"}]})", "input.json", error));
    EXPECT_NE(error.find("text"), std::string::npos) << error;
}

}  // namespace
