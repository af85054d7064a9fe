#pragma once

#include <cstdint>

#include "core/LMonoSingleton.h"
#include "data/BuffDataBase.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

// The scene extras of a restaurant: the cat (of the "luckyCat" buff, or the timed one), the
// money heap the player collects, and the HUD timer of the timed "advertising" income buff.
class ExtraRewardByScene : public LMonoSingleton<ExtraRewardByScene> {
public:
    // The money heap, taken from the pool and kept (only deactivated) between showings.
    engine::Handle<engine::SceneObject> _sceneMoneyHeap;
    // The current cat; cleared when the cat is put back.
    engine::Handle<engine::SceneObject> _sceneCat;
    // The money the heap grants (paid by the extra-reward screen).
    int moneyValue = 500;
    // The elapsed part of the new-dish double-money window, in ticks.
    std::int64_t _doubleMoneySpan = 0;
    int initCalls = 0;

    // Hears the records announce a run-out timed buff (Announcements::buffExpired).
    void Awake() override;
    void OnDestroy() override;

    // At restaurant set-up: the lucky cat, the timed buff's HUD timer.
    void Init();
    // The cat of the "luckyCat" buff, unless one is out.
    void GenerateBuffCat();
    // The timed cat: only with a restaurant loaded and no cat out.
    void GenerateCat();
    // Shows the money heap at the restaurant's money-heap point (only with a restaurant loaded).
    void GenerateMoneyHeap();
    // Shows the HUD countdown of the "advertising" buff, or ends a run-out one.
    void CheckTVBuffTime();
    // Ends the timed buff: removed from the restaurant, the panels closed.
    void KillTVBuff(const BuffDataBase& buff);
    int GetMoneyHeapValue() const { return moneyValue; }
    // The double-money window of a new dish is open.
    bool HasDoubleMoneyRewardTime();
    // The timed cat and the money heap later, in seconds of game time: delayed calls of this
    // component, so that leaving the restaurant (ClearSceneExtras) cancels them.
    void ScheduleCat(float delay);
    void ScheduleMoneyHeap(float delay);
    // Before a restaurant is left: the heap hidden, the cat put away, the scheduled ones cancelled.
    void ClearSceneExtras();

    // Seconds of the buff that have passed, from its start on the device clock, kept within
    // [0, duration]: a clock set back cannot lengthen it.
    static float ElapsedBuffSeconds(const BuffDataBase& buff);

private:
    bool SpawnCat();
    // The timed buff is gone: its panels closed, the income readout refreshed.
    void CloseTVBuff(const BuffDataBase& buff);
};
