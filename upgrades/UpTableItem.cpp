/*
 * Shows one tab as selected or not and passes taps to the bar. Init binds the tab to an index and
 * a page; a tap then marks the tab itself and reports the index through ChangeItem, while
 * RefreshTableByPage sets the mark from the page.
 */
#include "upgrades/UpTableItem.h"

#include "engine/object/TypeRegistry.h"
#include "upgrades/ItemUpTableOSA.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UpTableItem>("UpTableItem")
                            .Field("icons", &UpTableItem::icons)
                            .Field("_selectRect", &UpTableItem::_selectRect)
                            .Field("_noselectRect", &UpTableItem::_noselectRect)
                            .Field("clickBtn", &UpTableItem::clickBtn)
                            .Done();
}  // namespace

void UpTableItem::Init(const TableItemData& data, int index, int curIndex, ItemUpTableOSA& bar) {
    _itemIndex = index;
    _pageType = data.bindPageType;
    bar_ = &bar;
    SelectState(index == curIndex);
    // Named after its page, for a tap to find.
    gameObject()->SetName(std::string("Tab") + EUpgratePageTypeName(_pageType));
    if (itemInit) return;
    itemInit = true;
    for (const auto& icon : icons) UpgradeUi::SetSprite(icon, "CardIcon/Table/" + data.iconUrl);
    // Added once per tab, as a second listener would make one tap count twice. Click reads
    // _itemIndex when pressed, so a later Init with another index is followed.
    if (engine::Button* button = clickBtn.Get()) button->onClick().AddListener([this] { Click(); });
}

void UpTableItem::SelectState(bool select) {
    UpgradeUi::Show(_selectRect, select);
    UpgradeUi::Show(_noselectRect, !select);
}

void UpTableItem::RefreshTableByPage(EUpgratePageType pageType) { SelectState(_pageType == pageType); }

void UpTableItem::Click() {
    SelectState(true);
    if (ItemUpTableOSA* bar = bar_.Get()) bar->ChangeItem(_itemIndex);
}
