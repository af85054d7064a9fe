#pragma once

#include "simulation/ports/GuidePort.h"
#include "support/PortRelay.h"

namespace test {

// A tutorial-overlay fake that passes every call on to the overlay underneath; a test derives
// from it and records the calls it looks at.
class GuideRelay : public GuidePort, public PortRelay<GuidePort> {
public:
    void ShowDialogue(const glm::vec3& at, int key, std::function<void()> next, bool forced) override {
        Next().ShowDialogue(at, key, std::move(next), forced);
    }
    void Hide() override { Next().Hide(); }
    bool Active() const override { return Next().Active(); }
    void OpenGuideMask(int shape, engine::RectTransform* target) override { Next().OpenGuideMask(shape, target); }
    void SetFingerGuide(bool on) override { Next().SetFingerGuide(on); }
    bool FingerShown() const override { return Next().FingerShown(); }
};

}  // namespace test
