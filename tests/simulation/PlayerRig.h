/*
 * Sets up the small scene that tests of the player's walking and work run in, without loading a
 * restaurant. Build loads the actors' bundle, creates the floor, camera, screen layer and player,
 * connects by hand the references the player's components use, and then runs one engine step to
 * let them start. From then on tests act through the stored pointers and read the outcome with the
 * short accessors. The engine's scene holds the objects; the struct only points at them and frees
 * nothing.
 */
#pragma once

// A player built by hand the way scene1 holds it (controller, trigger body, animator on the
// actors' "Player" state machine, props, anchors, progress image), on a floor, with a main
// camera and a screen layer holding the HUD.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/ContentLoader.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"

// The pointers are null until Build has run, and the accessors use them unchecked, so Build comes
// first in a test's SetUp.
struct PlayerRig {
    engine::SceneObject* player = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::Animator* animator = nullptr;
    PlayerMove* move = nullptr;
    PlayerAniState* ani = nullptr;
    PlayerTrigger* trigger = nullptr;
    engine::Image* progress = nullptr;
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* floor = nullptr;
    engine::SceneObject* showLayer = nullptr;

    // Takes the folder from RESTAURANT_SOURCE_DIR and falls back to the working directory: "/src"
    // gives "/src/content", an unset variable gives "./content".
    static std::filesystem::path ContentDir() {
        const char* dir = std::getenv("RESTAURANT_SOURCE_DIR");
        return std::filesystem::path(dir ? dir : ".") / "content";
    }

    void Build(engine::Engine& engine) {
        // The bundle is named by a relative path, so the content root is set before it is loaded.
        engine::ContentLoader::Of(engine).SetContentRoot(ContentDir().string());
        std::string error;
        ASSERT_NE(engine::AssetBundle::LoadFromFile("ab/actors.json", &error), nullptr) << error;

        floor = engine::SceneObject::Create("Floor");
        // The box is 1 thick and centred at -0.5, which puts its upper face at y = 0, the height
        // on which tests place the player.
        floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({100.0f, 1.0f, 100.0f});

        camera = engine::SceneObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();

        engine::SceneObject* ui = engine::SceneObject::Create("UIMain");
        showLayer = engine::SceneObject::Create("ShowLayer", ui);
        // This is the one open screen of a fresh rig, so the count of active screens starts at 1.
        engine::SceneObject::Create("UIGame", showLayer);

        player = engine::SceneObject::Create("Player");
        player->SetTag("Player");
        controller = player->AddComponent<engine::CharacterController>();
        // A height of 1.8 around a centre at 0.9 spans 0 to 1.8, so the object's origin lies at
        // the player's feet.
        controller->SetCenter({0.0f, 0.9f, 0.0f});
        controller->SetRadius(0.3f);
        controller->SetHeight(1.8f);
        // The trigger capsule is wider than the controller, 0.5 against 0.3, so a contact can
        // begin before the solid body touches anything.
        auto* body = player->AddComponent<engine::CapsuleCollider>();
        body->SetIsTrigger(true);
        body->SetCenter({0.0f, 0.9f, 0.0f});
        body->SetRadius(0.5f);
        body->SetHeight(1.8f);
        animator = player->AddComponent<engine::Animator>();
        move = player->AddComponent<PlayerMove>();
        move->_characterController = controller;
        ani = player->AddComponent<PlayerAniState>();
        ani->_animator = animator;
        engine::SceneObject* model = engine::SceneObject::Create("Model", player);
        ani->_bindPos = engine::SceneObject::Create("BindPos", model)->transform();
        engine::SceneObject* hold = engine::SceneObject::Create("HoldFoodPos", model);
        // The offset keeps the anchor away from the player's origin, so a hand target that ignores
        // it is noticed.
        hold->transform()->SetLocalPosition({0.3f, 1.0f, 0.4f});
        ani->_holdFoodPos = hold->transform();
        // The first pair spells out its type and the others are built to match it. Each second
        // member points to a handle in the animation component, which the loop fills in.
        for (auto [name, prop] : {std::pair{"Knife", &ani->_knife},
                                  {"Pot", &ani->_pot},
                                  {"Board", &ani->_board},
                                  {"Pencil", &ani->_pencil},
                                  {"Cup", &ani->_cup}}) {
            engine::SceneObject* go = engine::SceneObject::Create(name, model);
            // Props begin hidden, so a visible one in a test was switched on by the action under
            // test.
            go->SetActive(false);
            *prop = go;
        }
        trigger = player->AddComponent<PlayerTrigger>();
        engine::SceneObject* bar = engine::SceneObject::Create("Progress", player);
        progress = bar->AddComponent<engine::Image>();
        bar->SetActive(false);
        trigger->_progress = progress;
        // Start binds the state machine and the body settles on the floor.
        engine.Step();
        ASSERT_NE(animator->controller(), nullptr);
    }

    // The downward tilt of 30 is constant. Walking tests still expect a full horizontal step, so
    // only the camera's yaw may count.
    void SetCameraYaw(float yaw) { camera->transform()->SetEulerAngles({30.0f, yaw, 0.0f}); }
    // Degrees as the transform reports them; comparisons near zero have to wrap them first.
    float Yaw() const { return player->transform()->eulerAngles().y; }
    glm::vec3 Position() const { return player->transform()->position(); }
    // Reads the animator's parameter and not the movement's own flag, so a test can check that the
    // two agree.
    bool Walking() const { return animator->GetBool(PlayerAniState::IsWalking); }
    // Another screen opened beside the HUD.
    engine::SceneObject* OpenScreen(const std::string& name) { return engine::SceneObject::Create(name, showLayer); }
};
