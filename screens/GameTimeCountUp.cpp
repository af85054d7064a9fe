/*
 * Drives a number from one value to another by a tween that passes its steps to the caller's
 * callback, while a handle-guarded closure scales the panel, so a panel destroyed mid-count is
 * skipped.
 */
#include "screens/GameTimeCountUp.h"

#include <glm/vec3.hpp>

#include "engine/object/Handle.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

void GameTimeCountUp::Run(engine::RectTransform* panel, int from, int to, float seconds,
                          std::function<void(int)> write) {
    const engine::Handle<engine::RectTransform> panelHandle(panel);
    auto scale = [panelHandle](float s) {
        if (engine::RectTransform* p = panelHandle.Get()) p->SetLocalScale(glm::vec3(s));
    };
    engine::TweenHandle tween = engine::Tweens::Int(from, to, seconds, write);
    // With no tween none of the callbacks below would run, so the end value and rest scale are set
    // here.
    if (!tween) {
        if (write) write(to);
        scale(1.0f);
        return;
    }
    tween.SetEase(engine::Ease::Linear)
        .OnStart([scale] { scale(1.3f); })
        .OnComplete([scale] { scale(1.0f); })
        .OnKill([scale] { scale(1.0f); });
}
