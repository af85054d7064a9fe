// Run-time textures, sprites over them, and a UI image showing one; a particle system's custom
// simulation space; the immediate-mode debug interface and editor-line state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/object/SceneObject.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Gizmos.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RuntimeTextureTest : public EngineFixture {};

TEST_F(RuntimeTextureTest, PixelsAreStoredAsEightBitsAndUploadedOnApply) {
    Texture2D texture(3, 2, false, "line");
    EXPECT_EQ(texture.GetPixels().size(), 6u);
    texture.Fill(glm::vec4(1.0f, 0.5f, 0.0f, 0.7f));
    // Fill changes the texture's own pixels; the upload count and the uploaded copy stay as they
    // were until Apply.
    EXPECT_EQ(texture.uploadCount(), 0);
    EXPECT_TRUE(texture.uploadedPixels().empty());
    texture.Apply();
    EXPECT_EQ(texture.uploadCount(), 1);
    const glm::vec4 stored = texture.GetPixel(2, 1);
    // Pixels lie row by row, so (2, 1) in a texture 3 wide is index 1 * 3 + 2 = 5, the last of the
    // six.
    EXPECT_EQ(stored, texture.uploadedPixels()[5]);
    // Channels are rounded to the nearest of 255 steps: 0.5 * 255 = 127.5 is kept as 128, and 0.7
    // * 255 = 178.5 as 179. Reading back therefore gives the stored step and not the exact value
    // passed to Fill.
    EXPECT_FLOAT_EQ(stored.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(stored.a, 179.0f / 255.0f);
    texture.SetPixel(9, 9, glm::vec4(1.0f));  // outside: ignored
    EXPECT_EQ(texture.GetPixel(9, 9), glm::vec4(0.0f));
    // Values above 1 and below 0 are clamped, and NaN becomes 0, so a bad channel cannot reach the
    // 8-bit conversion.
    EXPECT_EQ(Texture2D::Quantise(glm::vec4(2.0f, -1.0f, std::nanf(""), 1.0f)), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // The list must hold one colour per pixel, here 3 * 2 = 6; a shorter one is refused with an
    // error.
    EXPECT_FALSE(texture.SetPixels({glm::vec4(1.0f)}));
    EXPECT_TRUE(Logged(LogType::Error, "1 colours for 6 pixels"));

    Texture2D empty(0, 4);
    EXPECT_EQ(empty.width(), 1) << "a texture always has a pixel";
    EXPECT_TRUE(Logged(LogType::Error, "has no pixel"));
}

TEST_F(RuntimeTextureTest, AnImageShowsASpriteMadeFromATexture) {
    auto texture = std::make_shared<Texture2D>(40, 2, false, "underline0");
    auto sprite = Sprite::Create(texture, glm::vec4(0.0f, 0.0f, 40.0f, 2.0f), glm::vec2(0.0f));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->size(), glm::ivec2(40, 2));
    EXPECT_EQ(sprite->pivot(), glm::vec2(0.0f));
    // The rectangle is x, y, width, height and must lie inside the texture: 41 is one pixel wider
    // than the 40 there are, so no sprite is made.
    EXPECT_EQ(Sprite::Create(texture, glm::vec4(0.0f, 0.0f, 41.0f, 2.0f), glm::vec2(0.0f)), nullptr);
    EXPECT_EQ(Sprite::Create(nullptr, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), glm::vec2(0.0f)), nullptr);

    SceneObject* object = SceneObject::Create("Line");
    object->AddComponent<RectTransform>();
    Image* image = object->AddComponent<Image>();
    image->SetOverrideSprite(sprite);
    // Create was given no name, so the sprite goes by the name of its texture, and the image
    // reports that.
    EXPECT_EQ(image->sprite(), "underline0");
    image->SetNativeSize();
    // The native size is taken from the sprite's pixels, one unit per pixel here.
    EXPECT_EQ(object->GetComponent<RectTransform>()->sizeDelta(), glm::vec2(40.0f, 2.0f));
    image->SetSprite(std::string("coin"));
    EXPECT_EQ(image->overrideSprite(), nullptr) << "a named sprite replaces it";
}

TEST_F(RuntimeTextureTest, ParticlesInACustomSpaceAreBornRelativeToIt) {
    SceneObject* space = SceneObject::Create("Target");
    space->transform()->SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    SceneObject* fx = SceneObject::Create("fx");
    fx->transform()->SetPosition(glm::vec3(1.0f, 2.0f, 0.0f));
    auto* system = fx->AddComponent<ParticleSystem>();
    system->SetSimulationSpace(ParticleSimulationSpace::Custom);
    system->Emit(1);
    std::vector<Particle> live;
    system->GetParticles(live);
    EXPECT_EQ(live.at(0).position, glm::vec3(0.0f)) << "no space named: as local";
    system->SetCustomSimulationSpace(space->transform());
    system->Emit(2);
    EXPECT_EQ(system->GetParticles(live), 3);
    // The emitter's position is expressed in the custom space: (1, 2, 0) - (5, 0, 0) = (-4, 2, 0).
    // Index 1 is the first particle of the second burst, since index 0 still holds the one emitted
    // before the space was set.
    EXPECT_EQ(live.at(1).position, glm::vec3(-4.0f, 2.0f, 0.0f));
    Particle buffer[2];
    EXPECT_EQ(system->GetParticles(buffer, 2), 2) << "never more than the buffer holds";
    EXPECT_EQ(system->GetParticles(buffer, 0), 0);
}

// Draws a label and a button through a debug pass that lives as long as the component is enabled.
// The pass captures a raw this, so it must not outlive the panel; the id kept in pass is what
// OnDisable needs to remove it.
class Panel : public Component {
public:
    int presses = 0;
    void OnEnable() override {
        pass = DebugGui::AddPass(this, [this] {
            DebugGui::Label("fps 60");
            if (DebugGui::Button("More")) ++presses;
        });
    }
    void OnDisable() override { DebugGui::RemovePass(pass); }
    int pass = 0;
};

TEST_F(RuntimeTextureTest, DebugPassesShowTheirControlsAndTakeClicksOnce) {
    auto* panel = SceneObject::Create("Panel")->AddComponent<Panel>();
    // The controls are gathered while a frame runs, so the list can be checked only after a step.
    engine_->Step();
    DebugGui* gui = DebugGui::Instance();
    ASSERT_EQ(gui->controls().size(), 2u);
    EXPECT_EQ(gui->controls()[0].kind, DebugGui::Control::Kind::Label);
    EXPECT_TRUE(gui->Shows("More"));
    DebugGui::Click("More");
    DebugGui::Click("Nothing has this caption");
    engine_->RunFrames(3);
    // The click waits for the next pass that draws a button with that caption and is used up
    // there, so three frames still count one press. The click on an unknown caption changes
    // nothing.
    EXPECT_EQ(panel->presses, 1);
    panel->SetEnabled(false);
    engine_->Step();
    EXPECT_TRUE(gui->controls().empty()) << "a disabled component shows nothing";
}

TEST_F(RuntimeTextureTest, EditorLinesUseTheGizmoColourAndMatrix) {
    Gizmos::SetColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // glm::mat4(2.0f) puts 2 on the whole diagonal, w included. The point (1, 1, 1) is expected at
    // 2, so the result is not divided by w, which would bring it back to 1.
    Gizmos::SetMatrix(glm::mat4(2.0f));
    Gizmos::DrawLine(glm::vec3(1.0f), glm::vec3(2.0f));
    Gizmos::DrawIcon(glm::vec3(1.0f, 0.0f, 0.0f), "Point");
    engine_->Step();
    const auto& lines = DebugDraw::Instance()->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].start, glm::vec3(2.0f));
    EXPECT_EQ(lines[0].end, glm::vec3(4.0f));
    EXPECT_EQ(lines[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(DebugDraw::Instance()->icons().size(), 1u);
    EXPECT_EQ(DebugDraw::Instance()->icons()[0].center, glm::vec3(2.0f, 0.0f, 0.0f));
    // Nothing is drawn between the two steps, so the second one leaves the icon list empty.
    engine_->Step();
    EXPECT_TRUE(DebugDraw::Instance()->icons().empty()) << "for one frame";
}

}  // namespace
