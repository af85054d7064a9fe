/*
 * Tests for building scenes and templates from JSON and for writing scenes back. Files come from
 * an in-memory map through the loader's file reader, except in one test that reads from disk.
 * LoadMover writes its hook calls to a shared journal, which makes the order of OnAfterLoad and
 * Awake visible. Templates are kept by path in the loader's library, where scenes refer to them or
 * instance them. Failed loads are checked by error text, log and the number of live objects, to
 * show that nothing half-built stays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/content/ContentLoader.h"
#include "engine/content/ContentWriter.h"
#include "engine/object/SceneObject.h"
#include "engine/object/SerializedDictionary.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Hook calls in the order they happened, from scene objects and templates alike. It outlives the
// fixture, so SetUp clears it.
std::vector<std::string> journal;

// Has the sorts of field that the tests fill from JSON: numbers, handles to objects and
// components, and a list of handles. The hooks write the name the object has at that moment, so
// "Pillow.OnAfterLoad" also proves that a rename came before the hook.
class LoadMover : public Component {
public:
    float speed = 0.0f;
    int id = 0;
    // Both have the same type; the file decides what they point to, {"ref": ...} for an object in
    // the scene or {"template": ...} for one in the library.
    Handle<SceneObject> target, prefab;
    Handle<LoadMover> buddy;
    std::vector<Handle<SceneObject>> stops;
    // Records whether the reference was in place when Awake ran. Looking at target after the load
    // could not tell that apart from a reference filled in later.
    bool targetSetInAwake = false;
    void OnAfterLoad() override { journal.push_back(name() + ".OnAfterLoad"); }
    void Awake() override {
        targetSetInAwake = static_cast<bool>(target);
        journal.push_back(name() + ".Awake");
    }
};

// Gives the tests a vector field, and a component type that error cases can ask for on an object
// that lacks it.
class LoadSpinner : public Component {
public:
    glm::vec3 axis{0.0f};
};

// Templates by key, as the game's template registry keeps them.
class LoadRegistry : public Component {
public:
    SerializedDictionary<int, Handle<SceneObject>> templates;
    Handle<LoadMover> second;
};

// Runs during static initialisation. The strings are the member names used in JSON;
// targetSetInAwake is left out, so a file cannot set it.
const bool registered = TypeRegistry::Register<LoadMover>("LoadMover")
                            .Field("speed", &LoadMover::speed)
                            .Field("id", &LoadMover::id)
                            .Field("target", &LoadMover::target)
                            .Field("prefab", &LoadMover::prefab)
                            .Field("buddy", &LoadMover::buddy)
                            .Field("stops", &LoadMover::stops)
                            .Done() &&
                        TypeRegistry::Register<LoadSpinner>("LoadSpinner").Field("axis", &LoadSpinner::axis).Done() &&
                        TypeRegistry::Register<LoadRegistry>("LoadRegistry")
                            .Field("templates", &LoadRegistry::templates)
                            .Field("second", &LoadRegistry::second)
                            .Done();

const char* kGuest = R"({"root": {"name": "Guest", "components": [{"type": "LoadMover", "fields": {"speed": 1.5}}]}})";

// Brings the reference forms together: a path from a root, "[1]" for the second of two children
// with the same name, a root that comes later in the file, a component on another object, a
// template by path, and null inside a list. One child is inactive and one component disabled, to
// check that both states are read.
const char* kMain = R"({"objects": [
  {"name": "Root", "tag": "Player", "layer": 3,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [
     {"type": "LoadMover", "fields": {
       "speed": 4, "id": 1, "target": {"ref": "Root/Stop[1]"},
       "buddy": {"ref": "Other", "component": "LoadMover"},
       "prefab": {"template": "prefabs/Guest.json"},
       "stops": [{"ref": "Root/Stop"}, {"ref": "Root/Stop[1]"}, null]}},
     {"type": "LoadSpinner", "fields": {"axis": [0, 1, 0]}}],
   "children": [{"name": "Stop"}, {"name": "Stop", "active": false}]},
  {"name": "Other", "components": [{"type": "LoadMover", "enabled": false, "fields": {"target": {"ref": "Root"}}}]}
]})";

// Guest and Main are in the map from the start; a test adds further files before it loads them.
class Content : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
        loader_ = &ContentLoader::Of(*engine_);
        // Looks in files_ at the time of the call, so tests can add or change files after SetUp.
        // The text "no file" ends up in the load error behind the path, as in
        // "prefabs/Missing.json: no file".
        loader_->SetFileReader([this](const std::string& path, std::string& text, std::string& error) {
            auto it = files_.find(path);
            if (it == files_.end()) {
                error = "no file";
                return false;
            }
            text = it->second;
            return true;
        });
        files_["prefabs/Guest.json"] = kGuest;
        files_["scenes/Main.json"] = kMain;
    }

    // Asked for anew on each call because the active scene changes when a single load replaces it.
    Scene& scene() { return *engine_->scenes().GetActiveScene(); }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }

    std::map<std::string, std::string> files_;
    ContentLoader* loader_ = nullptr;
};

// The journal and targetSetInAwake together show the order: references are resolved and
// OnAfterLoad has run on the template and both scene objects before the first Awake.
TEST_F(Content, ASceneIsBuiltWithItsReferencesBeforeAnythingWakes) {
    ASSERT_TRUE(loader_->LoadScene("scenes/Main.json", scene()));
    ASSERT_EQ(scene().rootCount(), 2);
    SceneObject* root = scene().GetRootGameObjects()[0];
    SceneObject* other = scene().GetRootGameObjects()[1];
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 3);
    // Rotation is in degrees in the file: 90 about y turns forward to (1, 0, 0). Turning a vector
    // leaves rounding errors, so it is compared within 1e-5, while scale and position must come
    // back exactly as written.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(root->transform()->forward(), glm::vec3(1, 0, 0), 1e-5f)));
    EXPECT_EQ(root->transform()->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(root->transform()->localPosition(), glm::vec3(1, 2, 3));

    auto* m = root->GetComponent<LoadMover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->speed, 4.0f);
    EXPECT_EQ(m->target.Get(), root->GetChild(1)) << "Stop[1] is the second Stop";
    EXPECT_EQ(m->buddy.Get(), other->GetComponent<LoadMover>()) << "a later root can be named";
    // Find does not read files, so getting a template here shows that the scene load brought it
    // in.
    SceneObject* guest = loader_->templates().Find("prefabs/Guest.json");
    ASSERT_NE(guest, nullptr);
    // A template is an asset and not part of the scene: the root count above stays at 2 although
    // Guest was built as well.
    EXPECT_TRUE(guest->isAsset());
    EXPECT_EQ(m->prefab.Get(), guest);
    // The null keeps its place, so the list has three entries and an index in the file is the same
    // index in the field.
    EXPECT_EQ(m->stops, (std::vector<Handle<SceneObject>>{root->GetChild(0), root->GetChild(1), nullptr}));
    EXPECT_EQ(root->GetComponent<LoadSpinner>()->axis, glm::vec3(0, 1, 0));
    EXPECT_FALSE(root->GetChild(1)->activeSelf());
    // Being disabled does not hold back Awake: "Other.Awake" is in the journal below.
    EXPECT_FALSE(other->GetComponent<LoadMover>()->enabled());
    EXPECT_EQ(other->GetComponent<LoadMover>()->target.Get(), root);

    // Every OnAfterLoad (the template's too) before the first Awake; Awake sees the references.
    EXPECT_EQ(journal, (std::vector<std::string>{"Guest.OnAfterLoad", "Root.OnAfterLoad", "Other.OnAfterLoad",
                                                 "Root.Awake", "Other.Awake"}));
    EXPECT_TRUE(m->targetSetInAwake);
    EXPECT_FALSE(guest->GetComponent<LoadMover>()->awoken());
}

// Overrides in two layers. The cushion's id is 10 in Seat.json and 11 through Table.json; the
// scene sets just its speed in Table1, so 11 has to survive there. The second table takes no
// overrides and shows what the template holds.
TEST_F(Content, InstancesCopyTheirTemplateAndTakeOverrides) {
    // The root is called Chair here, but Table names its instance "Seat", and it is that name
    // which paths such as "Seat/Cushion" use.
    files_["prefabs/Seat.json"] = R"({"root": {"name": "Chair",
        "components": [{"type": "LoadMover", "fields": {"id": 1}}],
        "children": [{"name": "Cushion", "components": [{"type": "LoadMover", "fields": {"id": 10}}]}]}})";
    files_["prefabs/Table.json"] = R"({"root": {"name": "Table",
        "components": [{"type": "LoadMover", "fields": {"id": 100, "target": {"ref": "Table/Seat"}}}],
        "children": [{"instance": "prefabs/Seat.json", "name": "Seat",
                      "overrides": {"Cushion": {"components": {"LoadMover": {"id": 11}}}}}]}})";
    // Override keys are paths inside the instance, with "." for its root, and they use the
    // template's names. References from elsewhere use the final ones: the override goes to
    // "Seat/Cushion", while Waiter refers to "Table1/Seat/Pillow".
    files_["scenes/Dining.json"] = R"({"objects": [
        {"instance": "prefabs/Table.json", "name": "Table1", "transform": {"position": [5, 0, 0]},
         "overrides": {".": {"tag": "Big"},
                       "Seat": {"components": {"LoadMover": {"id": 3}}},
                       "Seat/Cushion": {"name": "Pillow", "components": {"LoadMover": {"speed": 9}}}},
         "children": [{"name": "Extra"}]},
        {"instance": "prefabs/Table.json"},
        {"name": "Waiter", "components": [{"type": "LoadMover", "fields": {"target": {"ref": "Table1/Seat/Pillow"}}}]}
    ]})";
    ASSERT_TRUE(loader_->LoadScene("scenes/Dining.json", scene()));
    auto roots = scene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    SceneObject* t1 = roots[0];
    SceneObject* t2 = roots[1];
    EXPECT_EQ(t1->name(), "Table1");
    EXPECT_EQ(t2->name(), "Table") << "an instance keeps the template's name unless it is given one";
    EXPECT_EQ(t1->tag(), "Big");
    EXPECT_EQ(t1->transform()->localPosition(), glm::vec3(5, 0, 0));
    // Children listed beside an instance are added to those from its template; Seat is still
    // there.
    ASSERT_NE(t1->FindChild("Extra"), nullptr);

    SceneObject* pillow = t1->FindChild("Seat/Pillow");
    ASSERT_NE(pillow, nullptr);
    EXPECT_EQ(t1->FindChild("Seat")->GetComponent<LoadMover>()->id, 3);
    EXPECT_EQ(pillow->GetComponent<LoadMover>()->id, 11) << "the template's own override stays";
    EXPECT_EQ(pillow->GetComponent<LoadMover>()->speed, 9.0f);
    // No overrides here, so the values are those of Table.json: 1 for the seat, 11 for the
    // cushion.
    EXPECT_EQ(t2->FindChild("Seat")->GetComponent<LoadMover>()->id, 1);
    EXPECT_EQ(t2->FindChild("Seat/Cushion")->GetComponent<LoadMover>()->id, 11);

    // The template's reference to its own child points into each copy.
    EXPECT_EQ(t1->GetComponent<LoadMover>()->target.Get(), t1->FindChild("Seat"));
    EXPECT_EQ(t2->GetComponent<LoadMover>()->target.Get(), t2->FindChild("Seat"));
    EXPECT_EQ(roots[2]->GetComponent<LoadMover>()->target.Get(), pillow);

    // Templates are untouched by the scene's overrides.
    SceneObject* table = loader_->templates().Find("prefabs/Table.json");
    // The scene gave the seat id 3 and renamed the cushion in its own copy, so 1 and "Cushion"
    // here show that the shared template was not written to.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->FindChild("Seat")->GetComponent<LoadMover>()->id, 1);
    EXPECT_EQ(table->FindChild("Seat/Cushion")->name(), "Cushion");
    EXPECT_EQ(Count("Pillow.OnAfterLoad"), 1) << "once, after the overrides";
    EXPECT_EQ(Count("Pillow.Awake"), 1);
}

// The two lists are read as pairs in order: 1 with Guest, 2 with Box, 1 with Box. The repeated key
// replaces the value and adds no entry, which leaves two entries with key 1 still in front.
TEST_F(Content, ADictionaryOfTemplatesByKey) {
    files_["prefabs/Box.json"] = R"({"root": {"name": "Box"}})";
    files_["scenes/Registry.json"] = R"({"objects": [{"name": "Registry", "components": [
        {"type": "LoadMover", "fields": {"id": 1}},
        {"type": "LoadMover", "fields": {"id": 2}},
        {"type": "LoadRegistry", "fields": {
            "templates": {"keys": [1, 2, 1],
                          "values": [{"template": "prefabs/Guest.json"}, {"template": "prefabs/Box.json"},
                                     {"template": "prefabs/Box.json"}]},
            "second": {"ref": "Registry", "component": "LoadMover", "index": 1}}}]}]})";
    ASSERT_TRUE(loader_->LoadScene("scenes/Registry.json", scene()));
    SceneObject* registry = scene().GetRootGameObjects()[0];
    auto* r = registry->GetComponent<LoadRegistry>();
    SceneObject* box = loader_->templates().Find("prefabs/Box.json");
    ASSERT_EQ(r->templates.size(), 2u);
    EXPECT_EQ(r->templates.entries()[0].first, 1);
    EXPECT_EQ(r->templates.entries()[0].second.Get(), box) << "the later pair replaced the value in place";
    EXPECT_EQ(r->templates.Find(2)->Get(), box);
    ASSERT_NE(r->second.Get(), nullptr);
    // "index" counts the components of the named type from 0, so 1 picks the LoadMover with id 2.
    EXPECT_EQ(r->second->id, 2);
}

// The cases fail at different points, from parsing to resolving references, and have to leave the
// scene, the library and the number of live objects as they were.
TEST_F(Content, ABadFileNamesFileAndMemberAndLeavesNothingBehind) {
    files_["prefabs/Ok.json"] = R"({"root": {"name": "Ok", "components": [{"type": "LoadMover"}]}})";
    // Valid JSON with text where a whole number belongs. Since a scene instances it, the error has
    // to give both places: "objects[1].instance", then the path inside prefabs/Broken.json.
    files_["prefabs/Broken.json"] =
        R"({"root": {"name": "X", "components": [{"type": "LoadMover", "fields": {"id": "one"}}]}})";
    // An instance of itself could not be built to an end, so the load has to notice the repeated
    // path and report the chain.
    files_["prefabs/Loop.json"] = R"({"root": {"name": "L", "children": [{"instance": "prefabs/Loop.json"}]}})";
    // error may match anywhere in the message, so a case can leave out the file name in front.
    struct Case {
        const char* scene;
        const char* error;
    };
    // Errors name objects by position, as in "objects[1]", since names may repeat or be missing.
    // Several cases put a good object or template before the fault, which shows that what was
    // already built is removed too.
    const Case cases[] = {
        {R"({"objects": [{"name": "A"},
             {"name": "B", "components": [{"type": "LoadMover", "fields": {"speed": "x"}}]}]})",
         "scenes/Bad.json: objects[1].components[0].fields.speed: expected a number"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "scenes/Bad.json: objects[0].children[0].components[0].type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoadMover",
             "fields": {"target": {"ref": "A/No"}}}]}]})",
         "objects[0].components[0].fields.target: no object at \"A/No\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoadMover",
             "fields": {"stops": [{"ref": "A"}, 5]}}]}]})",
         "objects[0].components[0].fields.stops[1]: expected a reference"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoadMover",
             "fields": {"buddy": {"ref": "A", "component": "LoadSpinner"}}}]}]})",
         "fields.buddy: no LoadSpinner on \"A\""},
        {R"({"objects": [)", "scenes/Bad.json: not valid JSON: parse error"},
        {R"({"objects": [{"name": 5}]})", "scenes/Bad.json: objects[0].name: expected a string"},
        {R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         "objects[0].transform.position: expected an array of 3 numbers"},
        {R"({"objects": [{"name": "A"}, {"instance": "prefabs/Broken.json"}]})",
         "objects[1].instance: prefabs/Broken.json: root.components[0].fields.id: expected a whole number"},
        {R"({"objects": [{"instance": "prefabs/Loop.json"}]})",
         "can't contain itself: prefabs/Loop.json -> prefabs/Loop.json"},
        {R"({"objects": [{"instance": "prefabs/Ok.json", "overrides": {"Nope": {}}}]})",
         "objects[0].overrides.Nope: no object \"Nope\" in the instance"},
        {R"({"objects": [{"instance": "prefabs/Ok.json",
             "overrides": {".": {"components": {"LoadSpinner": {"axis": [1, 0, 0]}}}}}]})",
         "objects[0].overrides[\".\"].components.LoadSpinner: no LoadSpinner component on \"Ok\""},
        {R"({"objects": [{"instance": "../secret.json"}]})", "leaves the content root"},
        {R"({"objects": [{"instance": "prefabs/Missing.json"}]})", "prefabs/Missing.json: no file"},
        // A template read on the way goes again when the scene fails.
        {R"({"objects": [{"instance": "prefabs/Ok.json"},
             {"name": "B", "components": [{"type": "LoadMover", "fields": {"target": {"template": "prefabs/Guest.json"},
                                                                            "speed": "x"}}]}]})",
         "objects[1].components[0].fields.speed: expected a number"},
    };
    for (const Case& c : cases) {
        // The same path gets new text for each case. That works because a scene file is read again
        // on each load, whereas templates are kept by path.
        files_["scenes/Bad.json"] = c.scene;
        logs_.clear();
        journal.clear();
        // Taken right before the load, so a difference afterwards is an object that the failed
        // load left alive, in the scene or as a template.
        const std::size_t objects = Object::LiveCount();
        std::string error;
        EXPECT_FALSE(loader_->LoadScene("scenes/Bad.json", scene(), &error)) << c.scene;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
        EXPECT_TRUE(Logged(LogType::Error, c.error)) << c.error;
        EXPECT_EQ(Object::LiveCount(), objects) << c.scene;
        EXPECT_EQ(scene().rootCount(), 0);
        EXPECT_EQ(loader_->templates().count(), 0) << c.scene;
        // Counts cannot be negative, so a sum of 0 means that none of the three woke.
        EXPECT_EQ(Count("Ok.Awake") + Count("B.Awake") + Count("A.Awake"), 0) << "no hooks ran";
    }
}

// An unknown name is a warning, unlike a wrong value for a known field, which fails the load. The
// known field beside it is still set, so speed is 2.
TEST_F(Content, UnknownFieldsAndMembersOnlyWarn) {
    files_["scenes/Newer.json"] = R"({"objects": [{"name": "A", "colour": "red",
        "components": [{"type": "LoadMover", "fields": {"speed": 2, "wings": 4}}]}]})";
    ASSERT_TRUE(loader_->LoadScene("scenes/Newer.json", scene()));
    EXPECT_TRUE(Logged(LogType::Warning, "scenes/Newer.json: objects[0].colour: unknown member"));
    EXPECT_TRUE(Logged(LogType::Warning, "objects[0].components[0].fields.wings: no field \"wings\" on LoadMover"));
    EXPECT_EQ(scene().GetRootGameObjects()[0]->GetComponent<LoadMover>()->speed, 2.0f);
}

// The installed source turns a scene's name into a path: "Level" is read from "scenes/Level.json".
TEST_F(Content, ScenesLoadThroughTheSceneManager) {
    ContentLoader::InstallSceneSource(*engine_);
    files_["scenes/Level.json"] = R"({"objects": [{"name": "Hero", "components": [{"type": "LoadMover"}]}]})";
    files_["scenes/Level2.json"] = R"({"objects": [{"name": "Boss", "components": [{"type": "LoadMover"}]}]})";
    // true must be refused for an integer field and not be taken as 1.
    files_["scenes/Broken.json"] = R"({"objects": [{"name": "A", "components": [{"type": "LoadMover",
                                      "fields": {"id": true}}]}]})";

    // Without a mode this is a single load, so the new scene becomes the active one.
    Scene* level = engine_->scenes().LoadScene("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(engine_->scenes().GetActiveScene(), level);
    EXPECT_NE(SceneObject::Find("Hero"), nullptr);
    EXPECT_EQ(Count("Hero.Awake"), 1);

    auto op = engine_->scenes().LoadSceneAsync("Level2");
    // The request is still open after the call; the load takes effect in the step that follows.
    EXPECT_FALSE(op->isDone());
    engine_->Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(SceneObject::Find("Boss"), nullptr);
    EXPECT_EQ(SceneObject::Find("Hero"), nullptr) << "a single load replaces the scene";
    EXPECT_EQ(Count("Boss.Awake"), 1);

    // Taken before Broken is tried, so equal numbers afterwards show that neither a scene nor an
    // object was left.
    const int scenes = engine_->scenes().sceneCount();
    const std::size_t objects = Object::LiveCount();
    EXPECT_EQ(engine_->scenes().LoadScene("Broken", LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(
        Logged(LogType::Error, "LoadScene \"Broken\" failed: scenes/Broken.json: objects[0].components[0].fields.id:"));
    EXPECT_EQ(engine_->scenes().sceneCount(), scenes);
    EXPECT_EQ(Object::LiveCount(), objects);
    EXPECT_EQ(engine_->scenes().LoadScene("Nowhere"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "scenes/Nowhere.json: no file"));
}

// Find looks in the library alone, Get reads the file if the path is not there yet, and Add takes
// the text from the caller. Whichever is used, a path has one template.
TEST_F(Content, TemplatesAreReadOnceAndKeptByPath) {
    EXPECT_EQ(loader_->templates().Find("prefabs/Guest.json"), nullptr);
    SceneObject* guest = loader_->templates().Get("prefabs/Guest.json");
    ASSERT_NE(guest, nullptr);
    const int id = guest->GetInstanceID();
    // The path is normalised first, so the extra "./" does not lead to a second template, and
    // PathOf gives back the short form.
    EXPECT_EQ(loader_->templates().Get("prefabs/./Guest.json"), guest);
    EXPECT_EQ(loader_->templates().Get("prefabs/Guest.json")->GetInstanceID(), id);
    EXPECT_EQ(loader_->templates().PathOf(guest), "prefabs/Guest.json");
    // One call after several Gets: the file was built into a template once.
    EXPECT_EQ(Count("Guest.OnAfterLoad"), 1);

    SceneObject* copy = SceneObject::Instantiate(guest);
    EXPECT_EQ(copy->name(), "Guest(Clone)");
    EXPECT_EQ(copy->GetComponent<LoadMover>()->speed, 1.5f);

    // From bytes already in memory (a downloaded bundle); a second add keeps the first.
    SceneObject* box = loader_->templates().Add("bundles/Box.json", R"({"root": {"name": "Box"}})");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(loader_->templates().Add("bundles/Box.json", R"({"root": {"name": "Other"}})"), box);
    EXPECT_TRUE(Logged(LogType::Warning, "loaded already"));

    EXPECT_EQ(loader_->templates().Get("prefabs/Nope.json"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "prefabs/Nope.json: no file"));
    // Guest and Box; the failed Get left no entry for Nope.
    EXPECT_EQ(loader_->templates().count(), 2);
    EXPECT_TRUE(loader_->templates().Unload("bundles/Box.json"));
    EXPECT_EQ(loader_->templates().Find("bundles/Box.json"), nullptr);
}

// References between templates may form a circle, instances may not. Cook and Dish each hold a
// handle to the other, which is finite, while Egg and Hen would each have to contain a full copy
// of the other.
TEST_F(Content, TemplatesMayReferToEachOtherButNotContainEachOther) {
    files_["prefabs/Cook.json"] = R"({"root": {"name": "Cook", "components": [{"type": "LoadMover",
        "fields": {"prefab": {"template": "prefabs/Dish.json"}}}]}})";
    files_["prefabs/Dish.json"] = R"({"root": {"name": "Dish", "components": [{"type": "LoadMover",
        "fields": {"prefab": {"template": "prefabs/Cook.json"}}}]}})";
    // Loading Cook also loads Dish, whose reference back to Cook has to find the template that is
    // still being read instead of starting it again.
    SceneObject* cook = loader_->templates().Get("prefabs/Cook.json");
    ASSERT_NE(cook, nullptr);
    SceneObject* dish = loader_->templates().Find("prefabs/Dish.json");
    ASSERT_NE(dish, nullptr);
    EXPECT_EQ(cook->GetComponent<LoadMover>()->prefab.Get(), dish);
    EXPECT_EQ(dish->GetComponent<LoadMover>()->prefab.Get(), cook);

    files_["prefabs/Egg.json"] = R"({"root": {"name": "Egg", "children": [{"instance": "prefabs/Hen.json"}]}})";
    files_["prefabs/Hen.json"] = R"({"root": {"name": "Hen", "children": [{"instance": "prefabs/Egg.json"}]}})";
    EXPECT_EQ(loader_->templates().Get("prefabs/Egg.json"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "prefabs/Egg.json -> prefabs/Hen.json -> prefabs/Egg.json"));
    // Cook and Dish remain, and neither Egg nor Hen was kept after the failure.
    EXPECT_EQ(loader_->templates().count(), 2);
}

// Reads real files under gtest's temporary directory, to cover the loader's own reader, which the
// other tests replace.
TEST_F(Content, FilesAreReadFromTheContentRoot) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "content-loader-test";
    std::filesystem::create_directories(root / "scenes");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(root / "scenes" / "Disk.json") << R"({"objects": [{"name": "FromDisk"}]})";
    // An empty reader takes the map away again, and the loader goes back to reading files below
    // the content root.
    loader_->SetFileReader({});
    loader_->SetContentRoot(root.string());
    EXPECT_TRUE(loader_->LoadScene("scenes/./Disk.json", scene()));
    EXPECT_EQ(scene().GetRootGameObjects().at(0)->name(), "FromDisk");
    EXPECT_FALSE(loader_->LoadScene("scenes/Gone.json", scene()));
    EXPECT_TRUE(Logged(LogType::Error, "scenes/Gone.json: no file"));
    // Refused for being absolute and not for being absent: the log asks for a relative path, where
    // a missing file would give "no file".
    EXPECT_FALSE(loader_->LoadScene("/etc/passwd", scene()));
    EXPECT_TRUE(Logged(LogType::Error, "must be relative"));
    std::filesystem::remove_all(root);
}

// Loads a scene, writes it, reads the text into a second scene and writes that too. The two
// written results are compared with each other and not with kMain, which need not have the
// writer's layout or the same members spelled out.
TEST_F(Content, WrittenScenesReadBackTheSame) {
    ASSERT_TRUE(loader_->LoadScene("scenes/Main.json", scene()));
    const nlohmann::json written = ContentWriter::WriteScene(scene());
    const std::string text = ContentWriter::ToText(written);
    // Handles have to become names again: the index is needed because Root has two children called
    // Stop, and the template is written by its library path.
    EXPECT_NE(text.find(R"("ref": "Root/Stop[1]")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("template": "prefabs/Guest.json")"), std::string::npos) << text;

    Scene* again = engine_->scenes().CreateScene("Again");
    ASSERT_TRUE(loader_->LoadSceneFromText(text, "written", *again));
    EXPECT_EQ(ContentWriter::WriteScene(*again), written);
    auto* m = again->GetRootGameObjects()[0]->GetComponent<LoadMover>();
    // Both scenes are loaded and have an "Other", so this checks that the reference was resolved
    // inside the scene being read and not in the first one.
    EXPECT_EQ(m->buddy.Get(), again->GetRootGameObjects()[1]->GetComponent<LoadMover>());

    // The second argument is a label for messages and not a path to read; it comes back at the
    // front of the error.
    EXPECT_FALSE(loader_->LoadSceneFromText("[1]", "bundle:level3", *again));
    EXPECT_TRUE(Logged(LogType::Error, "bundle:level3: a scene file is an object"));
}

// A scene the parser cannot hold (a number too large, nesting past the limit) fails its load with
// the file, the position and the reason; nothing escapes as an exception.
TEST_F(Content, AnUnreadableSceneSaysWhereAndWhy) {
    ContentLoader::InstallSceneSource(*engine_);
    // The number is correct JSON but too large for a double, whose limit is about 1.8e308, so the
    // parser reports an overflow.
    files_["scenes/Huge.json"] = R"({"objects": [{"name": "A", "fields": {"x": 1e400}}]})";
    // 65000 open brackets against a limit of 64 levels. They are not closed either, yet the
    // message is about the depth, so reading stops at the limit and does not run on to the end of
    // the text.
    files_["scenes/Deep.json"] = R"({"objects": )" + std::string(65000, '[') + "}";
    EXPECT_EQ(engine_->scenes().LoadScene("Huge"), nullptr);
    // Position and reason are checked separately, which leaves the exact byte number open.
    EXPECT_TRUE(Logged(LogType::Error, "scenes/Huge.json: not valid JSON: at byte "));
    EXPECT_TRUE(Logged(LogType::Error, "number overflow parsing '1e400'"));
    EXPECT_EQ(engine_->scenes().LoadScene("Deep"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "scenes/Deep.json: not valid JSON: at byte "));
    EXPECT_TRUE(Logged(LogType::Error, "nested deeper than 64 levels"));
    // Exceptions have a log type of their own; a count of 0 shows that both failures were reported
    // as ordinary load errors.
    EXPECT_EQ(CountLogs(LogType::Exception), 0);
}

}  // namespace
