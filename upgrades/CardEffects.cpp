/*
 * Turns taken cards into changes of the player state, and afterwards into effects on screen. Take
 * runs Apply for each card, records table cards as drawn, asks CardTutorial what the upgrade
 * buttons should do, and saves once at the end. Each step leaves its result in an Outcome, and
 * ShowInScene later reads nothing but those Outcomes to decide on staff, boxes, hints and buffs to
 * show. The row lookups at the top serve both Apply and CheckRows, so the table check and the real
 * effect agree on what counts as a missing row.
 */
#include "upgrades/CardEffects.h"

#include <memory>

#include "core/CFunc.h"
#include "core/DateTime.h"
#include "core/Fun.h"
#include "data/BuffDataBase.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "screens/UIGame.h"
#include "services/TDAnalytic.h"
#include "simulation/AudioManager.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/GuestController.h"
#include "simulation/House.h"
#include "simulation/NPCManager.h"
#include "simulation/ports/GuidePort.h"
#include "simulation/ports/HudPort.h"
#include "upgrades/CardDraw.h"
#include "upgrades/UIItemUpgrate.h"

namespace {

// The pointer goes into the vector passed in, so it is valid only while that table stays loaded
// and unchanged.
template <class Level>
const Level* LevelOne(const std::vector<Level>& levels) {
    for (const Level& level : levels)
        if (level.level == "1") return &level;
    return nullptr;
}

// Furniture is matched by LEVEL and rarity, not by name, so cards that share both get the same
// effect. The first matching row decides: if it has no level "1" entry the result is null, and
// later rows are not tried.
const BuildLevel* FurnitureRow(const std::string& scene, const Card& card) {
    const RunState* tables = RunState::Tables();
    const SceneBuildLevel* table = tables ? tables->buildLevelDic.get(scene) : nullptr;
    if (!table) return nullptr;
    for (const auto& row : table->BuildData)
        if (row.LEVEL == card.LEVEL && row.rare == card.rare) return LevelOne(row.levelData);
    return nullptr;
}

const HireLevel* StaffRow(const std::string& scene, const Card& card) {
    const RunState* tables = RunState::Tables();
    const SceneHireLevel* table = tables ? tables->hireLevelDic.get(scene) : nullptr;
    if (!table) return nullptr;
    for (const auto& row : table->HireData)
        if (row.name == card.name) return LevelOne(row.levelData);
    return nullptr;
}

const FoodLevel* DishRow(const std::string& scene, const Card& card) {
    const RunState* tables = RunState::Tables();
    const SceneFoodLevel* table = tables ? tables->foodLevelDic.get(scene) : nullptr;
    if (!table) return nullptr;
    for (const auto& row : table->foodData)
        if (row.name == card.name) return LevelOne(row.levelData);
    return nullptr;
}

// Text that is not a number counts as 0, so a bad table value gives a record or buff without
// strength instead of an error.
float NumOf(const std::string& text) { return CFunc::ParseFloat(text).value_or(0.0f); }

// A level-1 record unless one exists: a card taken again never takes a level away.
bool AddRecord(const std::string& scene, const std::string& name, EUpDataType kind, const std::string& effectType,
               const std::string& effectNum) {
    // Returns true only when a record was created; Apply uses that to tell new staff and dishes
    // from repeated ones. The scene's map is inserted only when there is none, because
    // insert_or_assign would replace an existing map and lose its records.
    SceneUpData& scenes = UserData::inst()->upDataDic();
    UpDataMap* records = scenes.get(scene);
    if (records && records->contains(name)) return false;
    auto record = std::make_shared<UpDataBase>(name, kind, 1, GameData::GetUpValueType(effectType), NumOf(effectNum));
    if (!records) records = &scenes.insert_or_assign(scene, UpDataMap());
    records->insert_or_assign(name, std::move(record));
    return true;
}

// Permanent buffs of one name add up; the timed one replaces the earlier.
void AddBuff(const std::string& scene, const Card& card, bool timed) {
    SceneBuffs& scenes = UserData::inst()->buffDataDic();
    BuffMap* buffs = scenes.get(scene);
    if (!buffs) buffs = &scenes.insert_or_assign(scene, BuffMap());
    // Example: a permanent buff of 0.5 taken again with num "0.25" is stored as 0.75. A timed buff
    // stores just its own num and starts again from now, lasting doubleIncomeTime from the config,
    // or 90 without one. Permanent buffs carry the duration -1.
    float value = NumOf(card.num);
    float duration = -1.0f;
    if (timed) {
        const RunState* tables = RunState::Tables();
        duration = static_cast<float>(tables && tables->config ? tables->config->doubleIncomeTime : 90);
    } else if (const auto* old = buffs->get(card.name); old && *old) {
        value = value + (*old)->_buffData;
    }
    buffs->insert_or_assign(card.name, std::make_shared<BuffDataBase>(card.name, GameData::GetBuffType(card.name),
                                                                      value, !timed, DateTime::Now(), duration));
}

}  // namespace

void CardEffects::Apply(Outcome& out, Via via) {
    const Card& card = out.card;
    const std::string scene = Common::GetCurSceneName();
    GameData* data = GameData::Instance();
    // Returning through skip leaves out.applied false. Take does not look at that flag, so the
    // card is still recorded as drawn and cannot block later draws.
    const auto skip = [&](const std::string& why) {
        Fun::LogError("CardEffects: card " + card.id + " \"" + card.name + "\" of " + scene + " " + why +
                      "; the card is taken without it");
    };
    if (card.type == "1") {
        const BuildLevel* row = FurnitureRow(scene, card);
        const auto id = CFunc::ParseInt32(card.id);
        if (!row || !id) return skip(!row ? "has no level-1 furniture row" : "has no integer id");
        AddRecord(scene, card.name, EUpDataType::Fur, row->effect_type, row->effect_num);
        const std::vector<int>* owned = data->_purchasedFurnitureDic->get(scene);
        // The owned list is searched before SavePurchasedFurniture runs, so isNew describes the
        // state before this card. A repeated furniture card therefore brings no second box.
        const bool isNew = !owned || std::find(owned->begin(), owned->end(), *id) == owned->end();
        data->SavePurchasedFurniture(*id);
        // The developer panel unlocks the furniture and has ShowInScene place it at once. A normal
        // draw only sets newFurniture, which ends in a delivery box.
        if (via == Via::DeveloperPanel) {
            data->SaveUnlockFurniture(scene, *id);
            out.placeNow = *id;
        } else {
            out.newFurniture = isNew;
        }
    } else if (card.type == "2") {
        const HireLevel* row = StaffRow(scene, card);
        if (!row) return skip("has no level-1 staff row");
        if (AddRecord(scene, card.name, EUpDataType::Npc, row->effect_type, row->effect_num)) out.newStaff = card.name;
    } else if (card.type == "3") {
        const FoodLevel* row = DishRow(scene, card);
        if (!row) return skip("has no level-1 dish row");
        out.newDish = AddRecord(scene, card.name, EUpDataType::Food, row->effect_type, row->effect_num);
    } else if (card.type == "4") {
        if (card.name.find("diamond") != std::string::npos) {
            // An amount that is not an integer adds 0 diamonds, yet the diamond effect is still
            // shown. A type "4" card without "diamond" in its name changes nothing but counts as
            // applied.
            data->RefreshDiamond(CFunc::ParseInt32(card.num).value_or(0));
            out.diamonds = true;
        }
    } else if (card.type == "5") {
        AddBuff(scene, card, false);
        out.buff = true;
    } else if (card.type == "6") {
        // The advertising buff is the timed one. Other names get a permanent buff only if
        // GetCardByName finds them.
        if (card.name == BuffDataBase::kAdvertising) {
            AddBuff(scene, card, true);
            out.timedBuff = true;
        } else if (Common::GetCardByName(card.name)) {
            AddBuff(scene, card, false);
            out.buff = true;
        }
        // Checked apart from the buff above, so one card can add a buff and also bring the cat.
        if (card.name.find(BuffDataBase::kLuckyCat) != std::string::npos) {
            out.luckyCat = true;
        } else if (card.name.find("sceneKey") != std::string::npos) {
            data->RefreshSceneKey(1);
            if (via == Via::Draw) data->SaveSceneKeyList(scene);
            out.sceneKey = true;
        }
    }
    out.applied = true;
}

CardEffects::Buttons CardEffects::CardTutorial() {
    GameData* data = GameData::Instance();
    // Past the first restaurant a card may still unlock a button's list.
    if (Common::GetCurSceneName() != Common::GetFirstSceneName()) return Buttons::CheckAll;
    const int cards = data->CardNum();
    // These counts include the card just taken, so they are one above those in CardDraw::Build:
    // the set shown at 5 cards is finished here at 6, the one at 6 at 7, and the one at 9 at 10.
    // The stored key makes each step happen once and keeps Build from offering that set again.
    if (cards == 6 && !engine::StoredSettings::HasKey("FirstCardGuide")) {
        engine::StoredSettings::SetInt("FirstCardGuide", 1);
        Port<GuidePort>::Get().Hide();
        TDAnalytic::CompleteGuide("cardFirst");
        return Buttons::Keep;
    }
    if (cards == 7 && !engine::StoredSettings::HasKey("SecondCardGuide")) {
        engine::StoredSettings::SetInt("SecondCardGuide", 1);
        Port<GuidePort>::Get().Hide();
        return Buttons::StaffButton;
    }
    if (cards == 10 && !engine::StoredSettings::HasKey("ThirdCardGuide"))
        engine::StoredSettings::SetInt("ThirdCardGuide", 1);
    return Buttons::CheckAll;
}

std::vector<CardEffects::Outcome> CardEffects::Take(const std::vector<Card>& cards, Via via) {
    std::vector<Outcome> outcomes;
    GameData* data = GameData::Instance();
    // Apply and its helpers use GameData and UserData without testing them, so this check has to
    // come first. An empty list returns here too, without a save and without touching the
    // launch-draw flag.
    if (cards.empty() || !data || !UserData::inst()) {
        if (!cards.empty()) Fun::LogError("CardEffects: no player state; nothing taken");
        return outcomes;
    }
    for (const Card& card : cards) {
        Outcome& out = outcomes.emplace_back();
        // Apply reads the card from the outcome, so the copy must be made before the call. The
        // reference `out` holds only for this pass, since the next emplace_back may move the
        // elements.
        out.card = card;
        // Read by people and counted by the headless run's summary.
        engine::Log::Info("Card taken: " + card.id + " \"" + card.name + "\" in " + Common::GetCurSceneName());
        Apply(out, via);
        // Only table cards count; the fillers and the key card are made for one draw.
        if (!CardDraw::IsSynthetic(card) && Common::GetCardById(card.id)) {
            if (const auto id = CFunc::ParseInt32(card.id)) {
                data->SaveUnlockCard(*id);
                out.recorded = true;
            }
        }
        if (via == Via::DeveloperPanel) {
            out.buttons = Buttons::CheckAll;
            continue;
        }
        // Runs after the card is recorded and inside the loop, because it tests for exact counts.
        // Two table cards taken together from 5 pass through 6 and 7 and trigger both steps; a
        // single call after the loop would see only 7.
        out.buttons = CardTutorial();
        TDAnalytic::ChooseCard(&card);
    }
    // Cleared before the save so that the flag goes out in the same write as the cards.
    if (via == Via::Draw) UserData::inst()->SetLaunchDrawCard(false);
    // One write for all of it.
    UserData::inst()->SetNeedsave(true);
    if (!UserData::saveuserData("update"))
        Fun::LogError("CardEffects: the player state was not written; it is tried again at the next save");
    // The outcomes are returned even if the write failed, because the changes are already in
    // memory and the screen should match them.
    return outcomes;
}

// Matches by part of the name, so "Waiter2" gives the waiter icon. The first match in the order
// listed wins, and a name with none of the parts gives an empty string.
std::string CardEffects::StaffHintIcon(const std::string& name) {
    for (const auto& [part, icon] : {std::pair{"Cook", "CardIcon/Item/chefCircle"},
                                     std::pair{"Cash", "CardIcon/Item/cashCircle"},
                                     std::pair{"Waiter", "CardIcon/Item/waiterCircle"}})
        if (name.find(part) != std::string::npos) return icon;
    return {};
}

void CardEffects::ShowInScene(const std::vector<Outcome>& outcomes, const AddHint& addHint) {
    // An announcement view that flies to its upgrade button when the draw closes.
    const auto announce = [&](const std::string& icon, int textKey, engine::Handle<engine::Button> UIGame::*target) {
        UIGame* hud = UIGame::Registered();
        engine::SceneObject* view = hud ? hud->ShowHintView(icon, LocalText::Get(textKey)) : nullptr;
        // A view exists only if the HUD does, so testing it first also keeps hud->*target from
        // being reached with a null HUD.
        if (view && addHint) addHint(view, UIGame::ButtonTransform(hud->*target));
    };
    int boxes = 0;
    for (const Outcome& out : outcomes) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("click_card", false, 20.0f);
        // Boxes are counted over all outcomes and ordered in one call after the loop: two new
        // pieces of furniture give CreateEBox(2).
        if (out.newFurniture) ++boxes;
        if (out.placeNow) PlaceAtOnce(out.placeNow);
        if (!out.newStaff.empty()) {
            if (NPCManager* staff = NPCManager::Instance()) staff->GenerateNpcByName(out.newStaff);
            announce(StaffHintIcon(out.newStaff), 242, &UIGame::_npcUpgradeBtn);
        }
        if (out.newDish) announce("CardIcon/Item/" + out.card.icon, 241, &UIGame::_menuUpgradeBtn);
        // The count-up came with the diamonds themselves (GameData::RefreshDiamond).
        if (out.diamonds)
            if (UIGame* hud = UIGame::Registered()) hud->PlayDiamondEffect({});
        if (out.buff) {
            RunState::Current().announcements.incomeChanged();
            if (UIGame* hud = UIGame::Registered()) hud->RefreshEatSpeedBuff();
        }
        if (out.timedBuff) {
            RunState::Current().announcements.incomeChanged();
            if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) extras->CheckTVBuffTime();
        }
        if (out.luckyCat)
            if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) extras->GenerateBuffCat();
        if (out.buttons == Buttons::StaffButton) {
            // The upgrade screen gets its staff tab now that there is staff.
            if (UIItemUpgrate* upgrade = UIItemUpgrate::Registered()) upgrade->AddNpcData();
            // The button follows HasUpNpc in both directions, so it is hidden again if no staff
            // can be upgraded.
            const bool staffToUpgrade = Common::HasUpNpc();
            UIGame* hud = UIGame::Registered();
            if (engine::Button* staff = hud ? hud->_npcUpgradeBtn.Get() : nullptr)
                staff->gameObject()->SetActive(staffToUpgrade);
        } else if (out.buttons == Buttons::CheckAll) Port<HudPort>::Get().CheckBtnActive();
    }
    if (boxes > 0)
        if (CreateExpressBox* maker = CreateExpressBox::Instance()) maker->CreateEBox(boxes);
    if (!outcomes.empty()) Port<HudPort>::Get().RefreshRedPoint();
}

// Does nothing when there is no house or it has no slot for the id. The slot is unlocked before
// the guest controller gets it, and income listeners hear of it last.
void CardEffects::PlaceAtOnce(int id) {
    const GameManager* flow = GameManager::Instance();
    const House* home = flow ? flow->house() : nullptr;
    FurnitureTarget* slot = nullptr;
    if (home)
        if (auto it = home->_furnitureDic.find(id); it != home->_furnitureDic.end()) slot = it->second.Get();
    if (!slot) return;
    slot->Unlock();
    if (GuestController* guests = GuestController::Instance()) guests->AddSlot(slot);
    RunState::Current().announcements.incomeChanged();
}

// Reports the cards that Apply would skip for lack of a row. Types "4" to "6" need no row and are
// not tested. An empty result can also mean that the tables or the scene's card list are not
// loaded.
std::vector<std::string> CardEffects::CheckRows(const std::string& scene) {
    std::vector<std::string> problems;
    const RunState* tables = RunState::Tables();
    const SceneCard* cards = tables ? tables->cardDic.get(scene) : nullptr;
    if (!cards) return problems;
    for (const Card& card : cards->cardData) {
        const bool missing = (card.type == "1" && !FurnitureRow(scene, card)) ||
                             (card.type == "2" && !StaffRow(scene, card)) ||
                             (card.type == "3" && !DishRow(scene, card));
        if (missing) problems.push_back("card " + card.id + " \"" + card.name + "\" has no level-1 row in its table");
    }
    return problems;
}
