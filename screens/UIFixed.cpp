/*
 * Multiplies a local position once by the screen height over 1920: at 2400 the factor is 1.25, so
 * 400 becomes 500.
 */
#include "screens/UIFixed.h"

#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIMain.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIFixed>("UIFixed").Done();
}

void UIFixed::Start() {
    if (applied_) return;
    applied_ = true;
    const float factor = static_cast<float>(UIMain::UIHeight()) / 1920.0f;
    transform()->SetLocalPosition(transform()->localPosition() * factor);
}
