/*
 * Turns a light about z by minus speed times the fixed step: 50 at a 0.02 second step gives -1
 * degree.
 */
#include "screens/RotatingLight.h"

#include "engine/frame/Time.h"

void RotatingLight::Step(const engine::Handle<engine::RectTransform>& light, float speed) {
    if (engine::RectTransform* rect = light.Get())
        rect->Rotate(glm::vec3(0.0f, 0.0f, -speed * engine::Time::fixedDeltaTime()));
}
