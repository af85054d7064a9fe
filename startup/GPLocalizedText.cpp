/*
 * Looks up a key's text when Start or SetText runs and writes it to the text component; nothing
 * here refreshes it when the table is loaded later.
 */
#include "startup/GPLocalizedText.h"

#include "engine/object/TypeRegistry.h"
#include "startup/GPLocalizeMgr.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GPLocalizedText>("GPLocalizedText")
                            .Field("_key", &GPLocalizedText::_key)
                            .Field("selfText", &GPLocalizedText::selfText)
                            .Done();
}

// Fills the handle on first need and keeps it; null when the object has no text component.
engine::Text* GPLocalizedText::FindText() {
    if (!selfText) selfText = GetComponent<engine::Text>();
    return selfText.Get();
}

void GPLocalizedText::Start() {
    engine::Text* text = FindText();
    GPLocalizeMgr* mgr = GPLocalizeMgr::inst();
    // Before the table is ready, the component keeps the text it already shows.
    if (mgr && mgr->isReady && text) text->SetText(mgr->GetLocalizedValue(_key));
}

void GPLocalizedText::SetText(int key) {
    _key = key;
    engine::Text* text = FindText();
    GPLocalizeMgr* mgr = GPLocalizeMgr::inst();
    if (text) text->SetText(mgr ? mgr->GetLocalizedValue(_key) : std::string());
}
