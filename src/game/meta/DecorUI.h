#pragma once
// A shop panel of the home screen: the decor panel (walls, chairs, statues, wall hangings) or the outfit
// panel (the hero's outfits, with a preview figure). It lists its items, follows the balance while open,
// buys, puts in use and removes items through the player's record, offers free coins for a watched
// advertisement, and lights its button's dot when something new is affordable.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "game/core/PlayerData.h"
#include "game/meta/CoinUI.h"
#include "game/meta/DecorItemUI.h"
#include "game/meta/HomePanel.h"
#include "game/meta/PlayerOutitPreview.h"

#include <memory>
#include <vector>

class DecorUI : public engine::ComponentOf<DecorUI>, public HomePanel {
  public:
    /// What one watched advertisement pays.
    static constexpr std::int32_t kFreeCoins = 500;
    /// The home screen's dots are looked at again once a payout's coins have landed.
    static constexpr float kDotsAfterPayout = 1.6f;

    std::shared_ptr<const engine::AudioClip> coinPour;
    /// The panel's coin counter; the free coins fly to its icon.
    engine::Handle<CoinUI> coinUI;
    /// The dot on the home screen's button of this panel.
    engine::Handle<engine::Node> decorNotifiObj;
    /// The preview figure (the outfit panel only).
    engine::Handle<PlayerOutitPreview> outfitPreview;
    /// The items in display order.
    std::vector<engine::Handle<DecorItemUI>> decorItemUIs;
    /// The player's record (the game manager's).
    PlayerData* playerData = nullptr;
    /// The voice of the last coin-pour sound, so a new payout can stop it.
    engine::Handle<engine::AudioSource> coinAS;

    /// Re-reads the record into every item.
    void refresh();
    /// Lights the dot at the first item that is unlocked, not owned and affordable. Only ever switches it
    /// on: the home screen asks again only at start and after payouts.
    void CheckNotifi() override;
    /// Pays for the item and puts it in use. False, with nothing changed or logged, when the balance is
    /// short.
    bool BuyDecorItem(DecorItemUI& item);
    /// Puts the item in use instead of the category's previous one, and redraws the room.
    void UseDecorItem(DecorItemUI& item);
    /// Takes the item off: the category goes back to its starting piece.
    void RemoveDecorItem(DecorItemUI& item);
    /// The free-coins button: asks for a rewarded advertisement; only a reward pays the coins, flying
    /// from `from` (the button's position) to the panel's counter.
    void _FreeCoin(engine::Vec3 from);
    /// The reward of the free-coins advertisement, paid once the advertisement has closed, so the player
    /// sees the coins fly.
    void PayFreeCoinsWhenSeen(engine::Vec3 from);
    void PayFreeCoins(engine::Vec3 from);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    PlayerData* Record();
    std::uint64_t listener = 0;
};
