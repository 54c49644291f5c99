// The shop's catalogue reader: any text is refused with a message naming the file, or read into a
// catalogue the panels can use: four decor categories and the outfits with their starting piece free,
// prices and unlock levels in range, one skin name per outfit, seven bonus days and a bonus-only outfit.
#include "FuzzSupport.h"
#include "game/meta/ShopCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    std::string error;
    auto shop = ShopCatalogue::Parse(fuzz::Text(data, size), "fuzz.json", &error);
    if (!shop) {
        FUZZ_CHECK(error.rfind("shop catalogue fuzz.json", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(!shop->outfits.empty() && shop->skins.size() == shop->outfits.size());
    for (EDecor category : {EDecor::WALL, EDecor::CHAIR, EDecor::STATUE, EDecor::WALL_HANGING}) {
        const auto items = shop->Category(category);
        FUZZ_CHECK(!items.empty() && items.front().id == 0 && items.front().price == 0);
    }
    for (const auto& items : {shop->decor, shop->outfits})
        for (const ShopItem& item : items)
            FUZZ_CHECK(item.price >= 0 && item.price <= ShopCatalogue::kMaxPrice && item.unlockLevel >= 0 &&
                       item.unlockLevel <= ShopCatalogue::kMaxUnlockLevel);
    FUZZ_CHECK(shop->bonusOutfit > 0 && static_cast<std::size_t>(shop->bonusOutfit) < shop->outfits.size());
    FUZZ_CHECK(shop->outfits[static_cast<std::size_t>(shop->bonusOutfit)].bonusOnly);
    for (std::int32_t coins : shop->bonusCoins)
        FUZZ_CHECK(coins >= 1 && coins <= ShopCatalogue::kMaxPrice);
    return 0;
}
