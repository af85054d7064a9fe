/*
 * Replaces the starting y angle with a random one, then adds `spd` on each Update, so the turning
 * speed follows the frame rate: 1 degree at 60 frames a second is 60 degrees a second.
 */
#include "effects/CloudMove.h"

#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Random.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CloudMove>("CloudMove")
                            .Field("spd", &CloudMove::spd)
                            .Field("euler", &CloudMove::euler)
                            .Done();
}

void CloudMove::Start() { euler.y = engine::Random::Range(0.0f, 300.0f); }

void CloudMove::Update() {
    euler.y += spd;
    transform()->SetLocalEulerAngles(euler);
}
