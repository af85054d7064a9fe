/*
 * Plays the tutorial's opening dialogues and keeps a guide line on the floor from the player to a
 * stored point. CheckNovice chains two dialogues through callbacks, and the end of the second sets
 * the game playing and turns the finger guide on. OpenLineGuide stores the point and raises a
 * flag; while it is up, Update hands the path to the floor renderer every frame but searches for a
 * new one only when its inputs change. CloseLineGuide lowers the flag and drops the path.
 */
#include "simulation/NoviceController.h"

#include "core/ColorDebug.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "effects/RenderTitlePath.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/HighlightEffect.h"
#include "services/TDAnalytic.h"
#include "simulation/EGameState.h"
#include "simulation/GameManager.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/ports/GuidePort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<NoviceController>("NoviceController").Done();

const glm::vec3 kDialoguePosition(0.0f, -40.0f, 0.0f);

// The player's path agent rides on a child of the player; on the player itself it is left
// alone, since enabling it there would snap the walking character onto the mesh.
engine::NavMeshAgent* RidingAgent(PlayerTrigger* trigger) {
    engine::NavMeshAgent* agent = trigger ? trigger->_agent.Get() : nullptr;
    if (!agent || agent->gameObject() == trigger->gameObject()) return nullptr;
    return agent;
}
// The outline highlight on the floor path's object; null without one.
engine::HighlightEffect* PathHighlight(RenderTitlePath* path) {
    return path ? path->GetComponent<engine::HighlightEffect>() : nullptr;
}
}  // namespace

void NoviceController::CheckNovice() {
    ++checkNoviceCalls;
    ColorDebug::LogByBlue("检查新手引导");
    if (const GameData* data = GameData::Instance(); data && data->_unlockFurnitureDic) {
        auto placed = data->_unlockFurnitureDic->find(Common::GetFirstSceneName());
        // Five placed pieces skip the dialogues, four still show them. A missing dictionary or
        // scene entry counts as unfurnished. On this return the game state is left untouched.
        if (placed != data->_unlockFurnitureDic->end() && placed->second.size() > 4) return;
    }
    // The callbacks capture nothing and look up the port and the game manager when they run, so
    // they do not depend on this object still existing.
    Port<GuidePort>::Get().ShowDialogue(
        kDialoguePosition, kFirstDialogue,
        [] {
            Port<GuidePort>::Get().ShowDialogue(
                kDialoguePosition, kSecondDialogue,
                [] {
                    TDAnalytic::CompleteGuide("dialogFirst");
                    Port<GuidePort>::Get().Hide();
                    if (GameManager* gm = GameManager::Instance()) gm->_gameState = EGameState::Playing;
                    Port<GuidePort>::Get().SetFingerGuide(true);
                },
                true);
        },
        true);
}

void NoviceController::OpenLineGuide(engine::Transform* target) {
    if (!target) return;
    if (engine::HighlightEffect* glow = PathHighlight(RenderTitlePath::Instance())) glow->SetHighlighted(true);
    if (engine::NavMeshAgent* agent = RidingAgent(PlayerTrigger::Find())) {
        agent->SetEnabled(true);
        agent->ResetPath();
    }
    _isGuideLine = true;
    _target = target->position();
}

void NoviceController::CloseLineGuide() {
    RenderTitlePath* path = RenderTitlePath::Existing();
    if (engine::HighlightEffect* glow = PathHighlight(path)) glow->SetHighlighted(false);
    _isGuideLine = false;
    if (engine::NavMeshAgent* agent = RidingAgent(PlayerTrigger::Find())) agent->SetEnabled(false);
    _drawnPath.clear();
    // Forces a search on the next opening. With the flag left set, reopening towards the same
    // point from the same spot would match the old inputs and draw the path just emptied.
    _pathKnown = false;
    if (path) path->UpdateTitlePath();
}

// Switching on opens no line by itself; that waits for the next OpenLineGuide.
void NoviceController::SetOpenNovice(bool on) {
    isOpenNovice = on;
    if (!on) CloseLineGuide();
}

void NoviceController::Update() {
    if (_isGuideLine) DrawPath();
}

void NoviceController::DrawPath() {
    PlayerTrigger* trigger = PlayerTrigger::Find();
    if (!trigger) return;
    // The agent is a child of the player, so any local offset would put it beside the player
    // instead of on them.
    if (engine::NavMeshAgent* agent = RidingAgent(trigger))
        if (agent->transform()->localPosition() != glm::vec3(0.0f))
            agent->transform()->SetLocalPosition(glm::vec3(0.0f));
    const glm::vec3 from = trigger->transform()->position();
    const engine::NavigationSystem& nav = engine::NavigationSystem::Instance();
    // Positions are compared exactly: a player standing still costs no search, the slightest step
    // causes one. The rebuild count catches a mesh rebuilt at the same address.
    if (!_pathKnown || from != _pathFrom || _target != _pathTo || nav.mesh() != _pathMesh ||
        nav.rebuildCount() != _pathBuilds) {
        _drawnPath = trigger->GetPath(_target);
        // Set whatever the search returned, so an empty result is also kept and not searched for
        // again every frame.
        _pathKnown = true;
        _pathFrom = from;
        _pathTo = _target;
        _pathMesh = nav.mesh();
        _pathBuilds = nav.rebuildCount();
    }
    RenderTitlePath* path = RenderTitlePath::Instance();
    if (!path) return;
    path->UpdateTitlePath(_drawnPath);
    if (engine::HighlightEffect* glow = PathHighlight(path)) glow->Refresh();
}
