/*
 * Builds the three hidden shop panels of the home screen. Each builder starts from MakeFrame, puts
 * its controller component on the panel node, fills the window with tiles that point to or are
 * held by that controller, and leaves the panel inactive. The decor and outfit panels share
 * ItemTile, FreeCoinButton and the DecorUI controller, while the daily bonus panel makes its own
 * day tiles. Buttons reach their targets through handles that are tested at each click. Places in
 * a window are mostly measured from its top centre, so y runs negative downwards, and children
 * made later draw over earlier ones unless their sibling index is changed.
 */
#include "game/scenes/ShopPanels.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/Log.h"
#include "game/core/Extension.h"
#include "game/meta/DailyBonus.h"
#include "game/meta/DecorUI.h"
#include "game/meta/Home.h"
#include "game/presentation/PanelMotion.h"
#include "game/scenes/SceneKit.h"

#include <string>

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {

const Color kDim{0, 0, 0, 0.6f};
const Color kInk = Color::FromBytes(110, 62, 24);
const Color kTile = Color::FromBytes(255, 244, 222);
// Translucent, so a locked item's picture still shows through the cover.
const Color kLockShade{0.12f, 0.1f, 0.16f, 0.72f};
/// Prices: white on the orange button while affordable, a soft red on grey while not.
const std::array<Color, 2> kPriceColors{Color::White(), Color::FromBytes(255, 196, 186)};

// Unlike scenekit::AddLabel, which fills its parent, this makes a named node with its own anchor,
// offset and size.
engine::Text* Label(engine::World& world, Node* parent, std::string name, Vec2 anchor, Vec2 at, Vec2 size,
                    std::string text, int fontSize, Color color) {
    Node* node = scenekit::MakeElement(world, std::move(name), parent, anchor, at, size);
    auto* label = node->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

// Wraps a method and copies of its arguments as a button callback. The handle is asked for the
// target at each click, and a null answer makes the click do nothing. The argument types are
// deduced from both the method and the values, so they must match exactly: a bool parameter takes
// `false`, not 0.
template <class T, class... A> std::function<void()> Call(T* target, void (T::*action)(A...), A... args) {
    return [handle = engine::Handle<T>(target), action, args...] {
        if (T* t = handle.get()) (t->*action)(args...);
    };
}

/// A shaded panel with a popping window, a title, a close button and the panel's own coin counter (the
/// home screen's counter lies under the shade).
struct Frame {
    // The shade over the whole canvas; it carries the controller, and switching it off hides the
    // window and counter too.
    Node* panel = nullptr;
    // The plate that pops in; titles, tiles and buttons are placed relative to it.
    Node* window = nullptr;
    // Hangs from the panel, not the window, so it stays out of the window's own motion.
    CoinUI* coins = nullptr;
};
// `name` also prefixes the node names: "DecorPanel" gives "DecorPanelWindow" and
// "DecorPanelClose".
Frame MakeFrame(engine::World& world, Node* canvas, const char* name, const char* title, Vec2 size) {
    Frame f;
    f.panel = scenekit::MakeStretched(world, name, canvas);
    // The shade catches the pointer, which keeps taps from reaching the home screen beneath it.
    scenekit::AddImage(f.panel, "", kDim, true);
    f.window =
        scenekit::MakeElement(world, std::string(name) + "Window", f.panel, {0.5f, 0.5f}, {0, -30}, size);
    scenekit::AddImage(f.window, "ui/panel");
    // Made before the close button, whose callback needs it.
    ClosePanel* closer = motion::MakeClosable(f.panel, f.window);
    Node* ribbon = scenekit::MakeElement(world, "Ribbon", f.window, {0.5f, 1}, {0, 0}, {560, 140});
    scenekit::AddImage(ribbon, "ui/ribbon", Color::White(), false);
    engine::Text* heading =
        Label(world, ribbon, "Title", {0.5f, 0.5f}, {0, 8}, {500, 110}, title, 62, Color::White());
    scenekit::ReadableOnAnyBackground(*heading);
    scenekit::MakeButton(world, std::string(name) + "Close", f.window, {1, 1}, {-50, -50}, {110, 110},
                         "ui/close", "", 0, Call(closer, &ClosePanel::_close, false));
    f.coins = scenekit::MakeCoinCounter(world, f.panel, {0, 1}, {230, -110});
    return f;
}

/// The free-coins button: a watched advertisement pays 500 coins that fly from it to the panel's counter.
void FreeCoinButton(engine::World& world, Node* window, DecorUI* ui) {
    // Made without an action, because the callback needs the button's own node as the place the
    // coins start from.
    engine::Button* button = scenekit::MakeButton(world, "FreeCoinButton", window, {0.5f, 0}, {0, 95},
                                                  {520, 130}, "ui/button_orange", "", 0, {});
    Node* icon = scenekit::MakeElement(world, "AdIcon", button->node(), {0, 0.5f}, {70, 4}, {84, 84});
    scenekit::AddImage(icon, "ui/coin", Color::White(), false);
    engine::Text* caption = Label(world, button->node(), "Caption", {0.5f, 0.5f}, {40, 4}, {400, 110},
                                  "免费 " + Extension::AddDot(DecorUI::kFreeCoins), 54, Color::White());
    scenekit::ReadableOnAnyBackground(*caption);
    // The position is read at the click rather than now, so the coins leave from where the button
    // stands at that moment. Both the panel and the button must still exist.
    button->onClick.Add([panel = engine::Handle<DecorUI>(ui), at = engine::Handle<Node>(button->node())] {
        if (panel && at) panel->_FreeCoin(at->WorldPosition());
    });
}

/// One item tile: its picture (or figure), the buy button with the price, use and remove, the lock cover.
DecorItemUI* ItemTile(engine::World& world, Node* parent, std::string name, Vec2 at, Vec2 size,
                      const ShopItem& item, DecorUI* ui) {
    // Builds the tile from the bottom layer up. Buy, use, remove and the bonus note share one
    // spot, 48 pixels above the tile's bottom edge, and DecorItemUI holds them all. The callers
    // then slip the picture or figure in at sibling index 0, beneath these layers.
    Node* tile = scenekit::MakeElement(world, std::move(name), parent, {0.5f, 1}, at, size);
    scenekit::AddImage(tile, "ui/panel", kTile, false);
    auto* itemUI = tile->AddComponent<DecorItemUI>();
    itemUI->decorType = item.category;
    itemUI->itemId = item.id;
    itemUI->unlockLevel = item.unlockLevel;
    itemUI->prize = item.price;
    itemUI->bonusOnly = item.bonusOnly;
    itemUI->prizeColors = kPriceColors;
    itemUI->decorUI = ui;

    // Eight pixels of margin on either side: a 178 pixel decor tile gets a 162 pixel button, a 290
    // pixel outfit tile one of 274.
    const Vec2 buttonSize{size.x - 16, 74};
    engine::Button* buy = scenekit::MakeButton(world, "BuyButton", tile, {0.5f, 0}, {0, 48}, buttonSize,
                                               "ui/button_orange", "", 0, Call(itemUI, &DecorItemUI::_Buy));
    buy->disabledTint = Color{0.6f, 0.6f, 0.6f, 1};
    Node* coin = scenekit::MakeElement(world, "Coin", buy->node(), {0, 0.5f}, {34, 2}, {48, 48});
    scenekit::AddImage(coin, "ui/coin", Color::White(), false);
    // Starts empty, narrower than the button and shifted right to leave room for the coin at its
    // left end.
    itemUI->prizeText = Label(world, buy->node(), "PriceText", {0.5f, 0.5f}, {20, 2}, {buttonSize.x - 60, 70},
                              "", 40, Color::White());
    scenekit::ReadableOnAnyBackground(*itemUI->prizeText);
    itemUI->buyBtn = buy;
    itemUI->useBtn = scenekit::MakeButton(world, "UseButton", tile, {0.5f, 0}, {0, 48}, buttonSize,
                                          "ui/button", "使用", 42, Call(itemUI, &DecorItemUI::_Use));
    // The starting piece has nothing to take off: while in use its button only says so.
    const bool startingPiece = item.id == 0;
    engine::Button* remove =
        scenekit::MakeButton(world, "RemoveButton", tile, {0.5f, 0}, {0, 48}, buttonSize, "ui/button",
                             startingPiece ? "使用中" : "卸下", 42, Call(itemUI, &DecorItemUI::_Remove));
    // The item in use: a deeper green button.
    remove->node()->GetComponent<engine::Image>()->color = Color::FromBytes(150, 200, 120);
    // Item 0 can't be removed, so its button takes no clicks. The white disabled tint lets it keep
    // the green set above instead of looking greyed out.
    if (startingPiece) {
        remove->interactable = false;
        remove->disabledTint = Color::White();
    }
    itemUI->removeBtn = remove;
    // The note stands where the buttons do, and is made just for items that come from the daily
    // bonus.
    if (item.bonusOnly) {
        engine::Text* note =
            Label(world, tile, "BonusNote", {0.5f, 0}, {0, 48}, buttonSize, "签到第7天", 36, kInk);
        itemUI->bonusNote = note->node();
    }
    // Made last so that it lies over the buttons, and it catches the pointer, so while it shows a
    // tap can't buy or use the locked item.
    Node* cover = scenekit::MakeStretched(world, "Lock", tile);
    scenekit::AddImage(cover, "ui/panel", kLockShade, true);
    // A child of the cover, so it appears and disappears with it.
    itemUI->levelText =
        Label(world, cover, "LevelText", {0.5f, 0.5f}, {0, 0}, {size.x, 80}, "", 40, Color::White());
    return itemUI;
}

// The panel's rows follow another order, so index this table and the next by the category's value,
// not by the row: the second row is WALL_HANGING, which is entry 3 here.
constexpr const char* kCategoryTitle[] = {"墙面", "椅子", "雕像", "挂饰"}; // by EDecor value
// Used in node names such as "Decor_CHAIR_2" and in the log, so renaming an entry renames nodes.
constexpr const char* kCategoryName[] = {"WALL", "CHAIR", "STATUE", "WALL_HANGING"};

// Returns a reference into `home`, without copying. Wall hangings are served by the default case,
// as would be any category added later.
const std::vector<std::string>& Pictures(const Home& home, EDecor category) {
    switch (category) {
    case EDecor::WALL:
        return home.wallSpites;
    case EDecor::CHAIR:
        return home.chairSprites;
    case EDecor::STATUE:
        return home.statueSprite;
    default:
        return home.wallHangingSprites;
    }
}

} // namespace

// The picture lists of `home` are read during this call, so they must be filled beforehand.
DecorUI* BuildDecorPanel(engine::World& world, Node* canvas, const Home& home, const ShopCatalogue& shop,
                         const engine::AudioLibrary& audio, Node* dot) {
    const Frame frame = MakeFrame(world, canvas, "DecorPanel", "装饰", {1000, 1500});
    auto* ui = frame.panel->AddComponent<DecorUI>();
    ui->coinUI = frame.coins;
    ui->coinPour = audio.Get("coin_pour");
    ui->decorNotifiObj = dot;

    // One row a category, in the room's order from the back: wall, wall hanging, chair, statues.
    const EDecor rows[] = {EDecor::WALL, EDecor::WALL_HANGING, EDecor::CHAIR, EDecor::STATUE};
    // Five tiles at a 192 pixel pitch leave gaps of 14 and span 946 of the window's 1000 pixels.
    constexpr Vec2 kTileSize{178, 236};
    for (int r = 0; r < 4; ++r) {
        const EDecor category = rows[r];
        // Titles stand at -150, -442, -734 and -1026. A row's tiles run from 30 to 266 pixels
        // below its title line, so the last row ends at -1292, above the free-coins button, whose
        // top is at -1340.
        const float top = -150.0f - static_cast<float>(r) * 292.0f;
        Label(world, frame.window, std::string(kCategoryName[static_cast<int>(category)]) + "Title",
              {0.5f, 1}, {0, top}, {900, 50}, kCategoryTitle[static_cast<int>(category)], 40, kInk);
        const auto items = shop.Category(category);
        const std::vector<std::string>& pictures = Pictures(home, category);
        // A mismatch is just logged. The loop still builds up to five tiles, and an item without a
        // picture gets a tile without one.
        if (items.size() > pictures.size() || items.size() > 5)
            engine::Log::Warning(std::string("shop: the catalogue lists ") + std::to_string(items.size()) +
                                 " " + kCategoryName[static_cast<int>(category)] +
                                 " items; the room has pictures for " + std::to_string(pictures.size()) +
                                 " and the panel room for 5");
        for (std::size_t i = 0; i < items.size() && i < 5; ++i) {
            const ShopItem& item = items[i];
            // The x places are -384, -192, 0, 192 and 384, centred in the window. The y is the
            // tile's middle: -298 in the first row.
            const Vec2 at{-384.0f + static_cast<float>(i) * 192.0f, top - 30 - kTileSize.y / 2};
            DecorItemUI* tile = ItemTile(world, frame.window,
                                         std::string("Decor_") + kCategoryName[static_cast<int>(category)] +
                                             "_" + std::to_string(item.id),
                                         at, kTileSize, item, ui);
            // Pictures are looked up by the item's id, not by its place in the row. The cast turns
            // a negative id into a huge number, which fails the same test.
            if (static_cast<std::size_t>(item.id) < pictures.size()) {
                Node* picture =
                    scenekit::MakeElement(world, "Picture", tile->node(), {0.5f, 1}, {0, -72}, {150, 124});
                // A wall reads by its wallpaper and the top of its floor, not by the whole tall picture.
                std::string path = pictures[static_cast<std::size_t>(item.id)];
                // Each wall picture therefore needs a companion file with this suffix.
                if (category == EDecor::WALL) path += "_thumb";
                engine::Image* image = scenekit::AddImage(picture, path, Color::White(), false);
                image->preserveAspect = true;
                picture->SetSiblingIndex(0); // under the buttons and the lock cover
            }
            ui->decorItemUIs.emplace_back(tile);
        }
    }
    FreeCoinButton(world, frame.window, ui);
    // Activating this one node later brings up the shade, window and counter together.
    frame.panel->SetActive(false);
    return ui;
}

// Uses the same DecorUI controller as the decor panel, but also gives it a preview figure, which
// the decor panel leaves unset.
DecorUI* BuildOutfitPanel(engine::World& world, Node* canvas, const ShopCatalogue& shop,
                          const engine::AudioLibrary& audio, Node* dot) {
    const Frame frame = MakeFrame(world, canvas, "OutfitPanel", "服装", {1000, 1560});
    auto* ui = frame.panel->AddComponent<DecorUI>();
    ui->coinUI = frame.coins;
    ui->coinPour = audio.Get("coin_pour");
    ui->decorNotifiObj = dot;

    // The preview: the hero in the outfit in use, on a soft round stage.
    Node* stage =
        scenekit::MakeElement(world, "PreviewStage", frame.window, {0.5f, 1}, {0, -330}, {380, 380});
    scenekit::AddImage(stage, "ui/stage", Color::White(), false);
    Node* figureNode = scenekit::MakeElement(world, "OutfitPreview", stage, {0.5f, 0}, {0, 72}, {10, 10});
    auto* figure = figureNode->AddComponent<engine::SkeletonAnimation>();
    figure->Load("skeletons/hero", scenekit::Skeletons());
    figure->scale = 1.45f; // skeleton units to canvas pixels: the hero about 290 pixels tall
    // Keeps the preview moving even when game time is slowed or stopped.
    figure->useUnscaledTime = true;
    auto* preview = figureNode->AddComponent<PlayerOutitPreview>();
    preview->skeleton = figure;
    ui->outfitPreview = preview;

    constexpr Vec2 kTileSize{290, 330};
    for (const ShopItem& item : shop.outfits) {
        // The id picks the cell, whatever the list order: id 4 falls in column 1, row 1, at x 0
        // and y -1075. Two items with one id would lie on top of each other. Rows 0 and 1 end at
        // -1240, clear of the free-coins button at -1400; a third row would run past the window's
        // bottom, so the grid holds ids 0 to 5.
        const int column = item.id % 3;
        const int row = item.id / 3;
        const Vec2 at{-305.0f + static_cast<float>(column) * 305.0f,
                      -560.0f - static_cast<float>(row) * 350.0f - kTileSize.y / 2};
        DecorItemUI* tile =
            ItemTile(world, frame.window, "Outfit_" + std::to_string(item.id), at, kTileSize, item, ui);
        // Each tile shows the hero in that outfit, standing still.
        Node* standNode = scenekit::MakeElement(world, "Figure", tile->node(), {0.5f, 0}, {0, 100}, {10, 10});
        // Beneath the buttons and the lock cover that ItemTile has already made.
        standNode->SetSiblingIndex(0);
        auto* stand = standNode->AddComponent<engine::SkeletonAnimation>();
        stand->Load("skeletons/hero", scenekit::Skeletons());
        // The hero is about 200 skeleton units tall, going by the preview's scale, so this makes
        // about 190 pixels in a 330 pixel tile.
        stand->scale = 0.95f;
        // Skins are indexed by item id; an id past the list leaves the figure with the skin it
        // loaded with.
        if (static_cast<std::size_t>(item.id) < shop.skins.size())
            stand->SetSkin(shop.skins[static_cast<std::size_t>(item.id)]);
        ui->decorItemUIs.emplace_back(tile);
    }
    FreeCoinButton(world, frame.window, ui);
    frame.panel->SetActive(false);
    return ui;
}

DailyBonus* BuildDailyBonusPanel(engine::World& world, Node* canvas, const ShopCatalogue& shop,
                                 const engine::AudioLibrary& audio, Node* dot) {
    const Frame frame = MakeFrame(world, canvas, "DailyBonusPanel", "每日签到", {1000, 1240});
    auto* bonus = frame.panel->AddComponent<DailyBonus>();
    bonus->notifiObj = dot;
    // Fetched once and shared by all the day tiles.
    const auto pour = audio.Get("coin_pour");

    // Days 1 to 6 in two rows of three, the seventh (the week's prize) wide below them.
    auto day = [&](std::string name, int index, Vec2 at, Vec2 size, EBonus type, std::int32_t value) {
        // `index` counts from 0 and feeds just the caption, so 0 reads as day 1. `value` is an
        // amount of coins for a Coin day, but an index into shop.skins for an Outfit day.
        Node* tile = scenekit::MakeElement(world, std::move(name), frame.window, {0.5f, 1}, at, size);
        // The week's wide seventh day has its own picture: the square one stretched would widen its corners.
        const char* picture = size.x > 2 * size.y ? "ui/tile_wide" : "ui/panel";
        // The tile's own image catches the pointer, while the images laid on it pass false so they
        // don't take the tap from its button.
        scenekit::AddImage(tile, picture, kTile, true);
        auto* button = tile->AddComponent<engine::Button>();
        auto* dayBtn = tile->AddComponent<DailyBonusBtn>();
        dayBtn->coinPour = pour;
        dayBtn->bonusType = type;
        dayBtn->value = value;
        dayBtn->btn = button;
        button->onClick.Add(Call(dayBtn, &DailyBonusBtn::_click));
        Label(world, tile, "DayText", {0.5f, 1}, {0, -36}, {size.x, 56},
              "第" + std::to_string(index + 1) + "天", 38, kInk);
        Node* today = scenekit::MakeStretched(world, "Today", tile);
        scenekit::AddImage(today, picture, Color::FromBytes(255, 200, 60, 120), false);
        motion::AddPulse(today, 1.04f, 0.6f);
        // Moved to the bottom so the glow lies under the caption, the prize and the amount.
        today->SetSiblingIndex(0);
        if (type == EBonus::Coin) {
            Node* icon = scenekit::MakeElement(world, "Coin", tile, {0.5f, 0.5f}, {0, 4}, {110, 110});
            scenekit::AddImage(icon, "ui/coin", Color::White(), false);
        } else {
            // The figure stands left of the middle and the words right of it, which needs the wide
            // tile.
            Node* figureNode = scenekit::MakeElement(world, "Figure", tile, {0.5f, 0}, {-150, 46}, {10, 10});
            auto* figure = figureNode->AddComponent<engine::SkeletonAnimation>();
            figure->Load("skeletons/hero", scenekit::Skeletons());
            figure->scale = 0.85f;
            if (static_cast<std::size_t>(value) < shop.skins.size())
                figure->SetSkin(shop.skins[static_cast<std::size_t>(value)]);
            Label(world, tile, "OutfitText", {0.5f, 0.5f}, {70, 0}, {360, 70}, "限定服装", 44, kInk);
        }
        // Made for both kinds of day so bonusText is set in either case; an outfit day leaves it
        // empty.
        engine::Text* amount =
            Label(world, tile, "BonusText", {0.5f, 0}, {0, 40}, {size.x, 60},
                  type == EBonus::Coin ? Extension::AddDot(value) : "", 44, Color::White());
        scenekit::ReadableOnAnyBackground(*amount);
        dayBtn->bonusText = amount;
        // Made last, so its green veil and mark cover the rest of the tile.
        Node* received = scenekit::MakeStretched(world, "Received", tile);
        scenekit::AddImage(received, picture, Color{0.2f, 0.5f, 0.25f, 0.55f}, false);
        Label(world, received, "Mark", {0.5f, 0.5f}, {0, 0}, {size.x, 80}, "已领取", 44, Color::White());
        dayBtn->receiveObj = received;
        dayBtn->todayObj = today;
        return dayBtn;
    };
    constexpr Vec2 kDaySize{290, 270};
    for (int i = 0; i < 6; ++i) {
        // Index 4 gives column 1, row 1: x 0, y -170 - 290 - 135 = -595.
        const int column = i % 3, row = i / 3;
        const Vec2 at{-305.0f + static_cast<float>(column) * 305.0f,
                      -170.0f - static_cast<float>(row) * 290.0f - kDaySize.y / 2};
        bonus->coinDays[static_cast<std::size_t>(i)] =
            day("Day" + std::to_string(i + 1), i, at, kDaySize, EBonus::Coin,
                shop.bonusCoins[static_cast<std::size_t>(i)]);
    }
    // The third row, centred. Its width of 900 is three 290 pixel tiles plus the two 15 pixel gaps
    // between them.
    const Vec2 seventhAt{0, -170.0f - 2 * 290.0f - kDaySize.y / 2};
    // The seventh day has two tiles in the same place, one paying coins and one giving the outfit.
    // DailyBonus holds them apart, as coinDays[6] and skinDay, and the outfit tile draws on top
    // while both are active.
    bonus->coinDays[6] = day("Day7", 6, seventhAt, {900, kDaySize.y}, EBonus::Coin, shop.bonusCoins[6]);
    bonus->skinDay = day("OutfitDay", 6, seventhAt, {900, kDaySize.y}, EBonus::Outfit, shop.bonusOutfit);

    // This button goes to the panel's controller, whereas a tap on a day goes to that day's own
    // component.
    bonus->claimBtn =
        scenekit::MakeButton(world, "ClaimButton", frame.window, {0.5f, 0}, {0, 100}, {460, 140}, "ui/button",
                             "领取", 64, Call(bonus, &DailyBonus::_getBonusToday));
    motion::AddPulse(bonus->claimBtn->node(), 1.05f, 0.7f);
    frame.panel->SetActive(false);
    return bonus;
}
