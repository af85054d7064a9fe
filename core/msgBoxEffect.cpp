/*
 * Runs a pop-up text box through a small state machine kept in stat. msg resets position, colours
 * and state, and the following Update starts the clock. Once the pause is over, each Update blends
 * opacity and position towards their ends, until the box arrives and is pooled or destroyed.
 */
#include "core/msgBoxEffect.h"

#include <algorithm>

#include "core/CEffectPools.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace {

// Runs during static initialisation; members left out of the chain, such as stat and gtime, are
// not registered.
const bool registered = engine::TypeRegistry::Register<msgBoxEffect>("msgBoxEffect")
                            .Field("desc", &msgBoxEffect::desc)
                            .Field("img", &msgBoxEffect::img)
                            .Field("ResGID", &msgBoxEffect::ResGID)
                            .Field("alphaspd", &msgBoxEffect::alphaspd)
                            .Field("movespd", &msgBoxEffect::movespd)
                            .Field("stoptime", &msgBoxEffect::stoptime)
                            .Field("to", &msgBoxEffect::to)
                            .Message("msg", &msgBoxEffect::msg)
                            .Done();

}  // namespace

void msgBoxEffect::msg(const std::string& text) {
    if (engine::Text* label = desc.Get()) label->SetText(text);
    stat = 0;
    transform()->SetLocalPosition(glm::vec3(0.0f, 450.0f, 0.0f));
    if (const engine::Text* label = desc.Get()) nowTextColor = label->color();
    if (const engine::Image* image = img.Get()) nowImgColor = image->color();
    // A reused box still has the faded alpha of its last run in the colours just read.
    nowTextColor.a = 1.0f;
    nowImgColor.a = 1.0f;
    alphanow = 1.0f;
    ApplyColors();
}

void msgBoxEffect::Update() {
    if (stat == 2) return;
    const float now = engine::Time::time();
    if (stat == 0) {
        stat = 1;
        waittime = now + stoptime;
        gtime = now;
    }
    // gtime is set when the pause begins, so the pause counts as elapsed time and a longer one
    // makes the first step larger.
    if (now < waittime) return;

    upPos = transform()->localPosition();
    const float g = -engine::Physics::gravity().y;
    const float e = now - gtime;

    // With gravity at -9.81, alphaspd 0.003 and e = 1, the factor is 0.0294, so an alpha of 1
    // drops to about 0.97 in this call.
    alphanow = alphanow + (0.0f - alphanow) * std::clamp(g * e * alphaspd, 0.0f, 1.0f);
    nowTextColor.a = alphanow;
    nowImgColor.a = alphanow;
    ApplyColors();

    upPos = upPos + (to - upPos) * std::clamp(g * e * movespd, 0.0f, 1.0f);
    transform()->SetLocalPosition(upPos);

    if (glm::distance(upPos, to) < 1.0f) {
        // Set before the box is handed over, so a later Update does nothing until msg resets it.
        stat = 2;
        if (CEffectPools* pools = CEffectPools::Instance()) {
            pools->PutInPools(ResGID, transform());
        } else {
            // No pool service in this scene: the box is done with.
            engine::SceneObject::Destroy(gameObject());
        }
    }
}

void msgBoxEffect::ApplyColors() {
    // Either handle may be empty, and the other part is still coloured.
    if (engine::Text* label = desc.Get()) label->SetColor(nowTextColor);
    if (engine::Image* image = img.Get()) image->SetColor(nowImgColor);
}
