#pragma once

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/TweenHandle.h"
#include "simulation/NPCBase.h"

// A hired cashier: stands at the checkout and takes the payment of the line whenever a guest
// is ready.
class Cashier : public NPCBase {
public:
    engine::Handle<engine::SceneObject> _board;
    engine::Handle<engine::SceneObject> _pencil;
    bool _isProgress = false;
    // The running payment; kept so a scene switch can stop it before it pays a guest of the
    // next restaurant.
    engine::TweenHandle _checkOutTween;

    void MoveToCheckOutPoint(bool isLerp);
    void StartWorkTask() override;
    void FixedUpdate() override;
    void Recycle() override;
    void CheckOut();

private:
    void SetProps(bool shown);
};
