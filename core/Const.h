/*
 * Gives the rest of the program compile-time strings and numbers, with no state and no methods.
 * The strings are plain C pointers, so compare their text through std::string_view or std::string:
 * == between two pointers compares addresses. Some values only work in pairs or groups, such as
 * the scene layer's name and number, and the settings keys name data that outlives a run.
 */
#pragma once

// Shared constants: the tags, layer and names the code compares scene objects with, resource
// path prefixes, base timings and counts, and the stored-settings keys of one-time events
// (each an int flag set to 1; presence is what counts).
class Const {
public:
    // ---- Object tags and layer ----
    static constexpr const char* Tag_Player = "Player";
    static constexpr const char* Tag_EBox = "EBox";
    static constexpr const char* Tag_Prop = "Prop";
    static constexpr const char* Tag_OpenFurniture = "OpenFurniture";
    static constexpr const char* Tag_RestaurantOpen = "RestaurantOpen";
    static constexpr const char* Tag_ChopStation = "ChopStation";
    static constexpr const char* Tag_CookingStation = "CookingStation";
    static constexpr const char* Tag_CheckOutStation = "CheckOutStation";
    static constexpr const char* Tag_NPC = "NPC";
    static constexpr const char* Tag_FoodCounter = "FoodCounter";
    // The text is longer than the constant's name suggests; a literal "OutDoor" would not match
    // it.
    static constexpr const char* Tag_OutDoor = "OutDoorStation";
    static constexpr const char* Tag_MoneyHeap = "MoneyHeap";
    static constexpr const char* Tag_Pet = "Pet";
    static constexpr const char* Tag_VipNpc = "VipNpc";
    static constexpr const char* Tag_NoTag = "Untagged";
    // Name and number of one layer: change this together with kSceneUILayer.
    static constexpr const char* Layer_SceneUI = "SceneUI";
    // The layer that name stands for; the interaction hint's content puts its collider there.
    static constexpr int kSceneUILayer = 8;

    // ---- Resource paths and object names ----
    static constexpr const char* _furnitureIconPrefix = "CardIcon/Item/";
    // The furniture, food, shop and NPC prefixes hold the same path, so an equal icon name under
    // two of them gives the same resource path.
    static constexpr const char* _foodIconPrefix = "CardIcon/Item/";
    static constexpr const char* _shopIconPrefix = "CardIcon/Item/";
    static constexpr const char* _NpcIconPrefix = "CardIcon/Item/";
    // The trailing slash belongs to the value: append the bare name, without another slash.
    static constexpr const char* _sceneIconPrefix = "SceneIcon/";
    static constexpr const char* _rewardIconPrefix = "RewardIcon/";
    static constexpr const char* _NewUnlockIconPrefix = "NewUnlockIcon/";
    static constexpr const char* _rewardParName = "Reward/";
    // Contains its dot, so it is appended directly to a name.
    static constexpr const char* _sceneABSuffix = ".se";
    static constexpr const char* _outSceneName = "scene0";
    static constexpr const char* _interactHint = "InteractHint";
    // None of the six prefixes from here to _woodChairPrefix begins another, so a case-sensitive
    // starts-with test matches at most one. "Muzhuo" and "Mudeng" share only "Mu".
    static constexpr const char* _tablePrefix = "Zhuozi";
    static constexpr const char* _teaTablePrefix = "Chaji";
    static constexpr const char* _woodTablePrefix = "Muzhuo";
    static constexpr const char* _chairPrefix = "Yizi";
    static constexpr const char* _sofaPrefix = "Shafa";
    static constexpr const char* _woodChairPrefix = "Mudeng";
    // An id kept as text; comparing it with a number needs a conversion first, for example
    // CFunc::ObjToInt32, which gives 1001.
    static constexpr const char* FirstCardFurId = "1001";

    // ---- Timings (seconds) and counts ----
    static constexpr int _freeEBoxCount = 5;
    // Four durations here are 12 seconds, but each is its own constant: changing this one leaves
    // the cashier, cooking and order times alone.
    static constexpr float _guestEatTime = 12.0f;
    static constexpr int _maxGuestCount = 10;
    static constexpr float _waiterSpeed = 2.0f;
    static constexpr float _playerCashTime = 3.0f;
    static constexpr float _cashierCashTime = 12.0f;
    static constexpr float _chefCookingTime = 12.0f;
    static constexpr float _outDoorTime = 0.8f;
    static constexpr float _waiterOrderTime = 12.0f;
    static constexpr int _preDownloadLevel = 4;
    // A stored 0 and a missing key read alike through CFunc::PPGetInt, so this index cannot be
    // told from "not stored" that way.
    static constexpr int _freeSkinIndex = 0;
    static constexpr int _firstTableId = 1;
    static constexpr int _secondTableId = 8;
    static constexpr int _valueSimple = 10000;
    static constexpr int FirstDrawCount = 3;

    // ---- Stored-settings keys ----
    static constexpr const char* PP_NewPlayer = "NewPlayer";
    // Each key must stay unique, or two events would share one flag. Changing a key's text leaves
    // the old flag unread: PPGetInt then gives 0 and the event counts as new.
    static constexpr const char* PP_ChefFirstFood = "ChefFirstFood";
    static constexpr const char* PP_FirstShowMenu = "FirstShowMenu";
    static constexpr const char* PP_ShowThanksLetter = "ShowThanksLetter";
    static constexpr const char* PP_MenuBtnHint = "MenuBtnHint";
    static constexpr const char* PP_NpcBtnHint = "NpcBtnHint";
    static constexpr const char* PP_FirstGetSceneOffline = "FirstGetSceneOffline";
    static constexpr const char* PP_FirstFoodBuffFree = "FirstFoodBuffFree";
    static constexpr const char* PP_FreeCoupon = "FreeCoupon";
    // The spelling is part of the stored key, so any other spelling names a different entry.
    static constexpr const char* PP_UpgrateGuide = "UpgrateGuide";
    static constexpr const char* PP_ShowMenuPageGuide = "ShowMenuPageGuide";
    static constexpr const char* PP_ShowShopPageGuide = "ShowShopPageGuide";
    static constexpr const char* PP_ShowNpcProgressGuide = "ShowNpcProgressGuide";
    static constexpr const char* PP_ShowDrawCardGuide = "ShowDrawCardGuide";
    static constexpr const char* PP_ClickDrawCardGuide = "ClickDrawCardGuide";
    static constexpr const char* PP_FirstCardGuide = "FirstCardGuide";
    static constexpr const char* PP_SecondCardGuide = "SecondCardGuide";
    static constexpr const char* PP_ThirdCardGuide = "ThirdCardGuide";
    // A flag separate from PP_UpgrateGuide; setting one leaves the other as it was.
    static constexpr const char* PP_UpGuide = "UpGuide";
    static constexpr const char* PP_FirstUpFur = "FirstUpFur";
    static constexpr const char* PP_MapGuide = "MapGuide";
    static constexpr const char* PP_FirstBigEater = "FirstBigEater";
};
