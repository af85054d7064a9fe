/*
 * Chooses the sprite once, in Start, and then sizes the image to it. An object without an image is
 * left alone.
 */
#include "startup/GPLocalizedImage.h"

#include "engine/object/TypeRegistry.h"
#include "engine/system/Application.h"
#include "engine/ui/Image.h"
#include "startup/GPLocalizeMgr.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GPLocalizedImage>("GPLocalizedImage")
                            .Field("cnImg", &GPLocalizedImage::cnImg)
                            .Field("enImg", &GPLocalizedImage::enImg)
                            .Done();
}

void GPLocalizedImage::Start() {
    auto* image = GetComponent<engine::Image>();
    if (!image) return;
    GPLocalizeMgr* mgr = GPLocalizeMgr::inst();
    const std::string language = mgr ? mgr->systemLanguage() : engine::Application::systemLanguage();
    // Searching for a part of the name makes "ChineseSimplified" count as well as plain "Chinese".
    // The sprite is set first so that the native size is that of the new picture.
    image->SetSprite(language.find("Chinese") != std::string::npos ? cnImg : enImg);
    image->SetNativeSize();
}
