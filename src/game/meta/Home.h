#pragma once
// The home screen: the player's room with the chosen wall, chair, wall hanging and statues, the hero in
// the chosen outfit, the number of the next level, the home music, the notification dots of its panels,
// the retention counters for analytics, and the fight button that starts the next level.
#include "engine/audio/AudioClip.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "game/core/Singleton.h"
#include "game/meta/CoinUI.h"
#include "game/meta/DailyBonus.h"
#include "game/meta/DecorUI.h"
#include "game/meta/HomeRetention.h"
#include "game/meta/PlayerDecor.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class Home : public engine::ComponentOf<Home>, public Singleton<Home> {
  public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    /// Preference keys of the retention counters.
    static constexpr const char* FirstDayKey = "firstDay";
    static constexpr const char* RetentionKey = "retention";
    static constexpr const char* DayPlayedKey = "day_played";

    std::vector<Clip> musicClips;
    /// Pictures by item id of each category; the statue id picks one picture of each statue list.
    std::vector<std::string> wallSpites;
    std::vector<std::string> chairSprites;
    std::vector<std::string> statueSprite;
    std::vector<std::string> wallHangingSprites;
    std::vector<std::string> statue1Sprites;
    /// Asks for the banner when the home screen starts.
    bool showBanner = false;
    engine::Handle<engine::SpriteRenderer> wallSR;
    engine::Handle<engine::SpriteRenderer> chairSR;
    engine::Handle<engine::SpriteRenderer> wallHanging;
    engine::Handle<engine::SpriteRenderer> statue1SR;
    engine::Handle<engine::SpriteRenderer> statue2SR;
    engine::Handle<PlayerDecor> playerDecor;
    engine::Handle<engine::Text> levelText;
    /// The decor panel and the outfit panel (absent when the shop's catalogue could not be read).
    engine::Handle<DecorUI> upgradeUI;
    engine::Handle<DecorUI> outfitUI;
    engine::Handle<engine::Node> allLevelsClearPanel;
    /// The daily bonus panel (absent like the shop's).
    engine::Handle<DailyBonus> dailyBonus;
    engine::Handle<CoinUI> coinUI;

    /// Puts the pictures of the player's record in the room and dresses the hero.
    void RefreshDecor();
    /// Lets the decor, outfit and daily bonus panels light their notification dots, in that order.
    void CheckNotifi();
    /// CheckNotifi once `seconds` of game time have passed (after a payout, when its coins have landed).
    void CheckNotifiAfter(float seconds);
    /// The next level when its record exists; otherwise "het level" and the all-levels-cleared panel.
    void _Fight();
    void _ShowInterVoDieuKien();
    void _ShowBanner(bool show);
    /// The game manager's time since 1 January 2022 (zero without a game manager).
    std::chrono::milliseconds span() const;

    /// Reads the counters from the preferences store.
    static HomeRetention StoredRetention(engine::World& world);

  protected:
    void Start() override;

  private:
    void CountRetention();
    engine::Routine checkNotifiAfter(float seconds);
};
