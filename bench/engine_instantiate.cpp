/*
 * Times two ways of bringing a 20-object table template into being and dropping it again: cloning
 * a template held in memory, and loading it from the JSON text it was written to. The three
 * component types hold handles to objects, a transform and one another, so the template is full of
 * references into itself. Their fields are registered by name during static initialisation. Each
 * benchmark creates its Engine before it builds the template, and removes what it made within the
 * same iteration, so copies do not pile up.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/content/ContentWriter.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace {

class BenchTable : public engine::Component {
public:
    float price = 0.0f;
    std::string label;
    std::vector<engine::Handle<engine::SceneObject>> chairs;
    // Adding zero keeps the price as it was, yet gives this type an Update override, which the
    // other two lack.
    void Update() override { price += 0.0f; }
};

class BenchChair : public engine::Component {
public:
    int id = 0;
    glm::vec3 offset{0.0f};
    engine::Handle<engine::SceneObject> seat;
    engine::Handle<engine::Transform> leg;
};

class BenchSeat : public engine::Component {
public:
    float comfort = 0.0f;
    engine::Handle<BenchTable> table;
};

// The bool exists to run these calls at static initialisation. The && chain stops at the first
// Done() that returns false, so a failed table registration leaves the chair and the seat
// unregistered.
const bool registered = engine::TypeRegistry::Register<BenchTable>("BenchTable")
                            .Field("price", &BenchTable::price)
                            .Field("label", &BenchTable::label)
                            .Field("chairs", &BenchTable::chairs)
                            .Done() &&
                        engine::TypeRegistry::Register<BenchChair>("BenchChair")
                            .Field("id", &BenchChair::id)
                            .Field("offset", &BenchChair::offset)
                            .Field("seat", &BenchChair::seat)
                            .Field("leg", &BenchChair::leg)
                            .Done() &&
                        engine::TypeRegistry::Register<BenchSeat>("BenchSeat")
                            .Field("comfort", &BenchSeat::comfort)
                            .Field("table", &BenchSeat::table)
                            .Done();

// A table template of 20 objects: the table, four chairs of a seat and two legs each, three extras.
// Nine components with fields, most of them pointing inside the template.
engine::SceneObject* MakeTableTemplate() {
    using engine::SceneObject;
    SceneObject* root = SceneObject::CreateAsset("Table");
    auto* table = root->AddComponent<BenchTable>();
    table->price = 12.5f;
    table->label = "four seats";
    // Each pass adds four objects (chair, seat, two legs): 16, plus the root and three extras,
    // makes the 20 that both benchmarks count as items.
    for (int i = 0; i < 4; ++i) {
        SceneObject* chair = SceneObject::Create("Chair", root);
        chair->transform()->SetLocalPosition({static_cast<float>(i), 0.0f, 1.0f});
        SceneObject* seat = SceneObject::Create("Seat", chair);
        SceneObject* leg = SceneObject::Create("Leg", chair);
        SceneObject::Create("Leg", chair);
        auto* c = chair->AddComponent<BenchChair>();
        c->id = i;
        c->offset = {0.0f, 0.5f, 0.0f};
        c->seat = seat;
        c->leg = leg->transform();
        auto* s = seat->AddComponent<BenchSeat>();
        s->comfort = 0.75f;
        // The seat points up to the table while the table lists the chairs below it, so references
        // run both ways and no creation order has every target ready first.
        s->table = table;
        table->chairs.emplace_back(chair);
    }
    for (const char* extra : {"Lamp", "Menu", "Vase"}) SceneObject::Create(extra, root);
    return root;
}

void BM_InstantiateAndDestroy20ObjectTemplate(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::SceneObject* tmpl = MakeTableTemplate();
    for (auto _ : state) {
        engine::SceneObject* copy = engine::SceneObject::Instantiate(tmpl);
        benchmark::DoNotOptimize(copy);
        engine::SceneObject::DestroyImmediate(copy);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_InstantiateAndDestroy20ObjectTemplate);

// The same template read from its JSON text (parse, build, resolve references), then dropped.
void BM_LoadAndUnload20ObjectTemplateFromText(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    // Written once outside the loop, so the timing covers reading the text and not producing it.
    const std::string text = engine::ContentWriter::ToText(engine::ContentWriter::WriteTemplate(*MakeTableTemplate()));
    auto& library = engine::ContentLoader::Of(engine).templates();
    for (auto _ : state) {
        engine::SceneObject* loaded = library.Add("prefabs/Table.json", text);
        benchmark::DoNotOptimize(loaded);
        library.Unload("prefabs/Table.json");
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_LoadAndUnload20ObjectTemplateFromText);

}  // namespace

BENCHMARK_MAIN();
