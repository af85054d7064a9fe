#pragma once

#include "engine/animation/Animation.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/ParticleSystem.h"

// One delivery box standing in the restaurant; opened by the player it hands over its piece.
class ExpressBox : public engine::Component {
public:
    engine::Handle<engine::Collider> _collider;
    engine::Handle<engine::Rigidbody> _rigidbody;
    engine::Handle<engine::Animation> _animation;
    engine::Handle<engine::ParticleSystem> _boom;
    engine::Handle<engine::HighlightEffect> _highEffect;

    void HighEffectState(bool state);
    void Open();
    void Hide();

    // How long the burst outlives the box.
    static constexpr float kBoomLifetime = 1.0f;
};
