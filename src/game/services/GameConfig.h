#pragma once
// The two advertising settings that the remote configuration tunes: how often an interstitial may show
// and the pause between two. They live in the preferences store, so a fetched value holds at every
// later start, also offline, until another fetch changes it.
#include <string>

class GameConfig {
  public:
    static inline const std::string levelShowInterKey = "level_show_inter";
    static inline const std::string interDelayKey = "inters_delay";

    /// Stored under "level_show_inter"; 4 while nothing was stored.
    static int LevelShowInters();
    static void SetLevelShowInters(int value);
    /// Seconds, stored under "inters_delay"; 30 while nothing was stored.
    static int IntersDelay();
    static void SetIntersDelay(int value);

    static constexpr int kDefaultLevelShowInters = 4;
    static constexpr int kDefaultIntersDelay = 30;
};
