#pragma once
// A capture tool: switches the board's level without going through the game's menus. Four quick taps on
// one half of the screen go one level on (right half) or back (left half), and every further quick tap on
// that half switches again; keys A (back) and D (on) switch once when pressed and, held past 0.3 s, once
// every frame. Each switch moves the player's saved level, as finishing or going back would.
#include "engine/scene/Component.h"

namespace KIVO {

class ChangeLevel : public engine::ComponentOf<ChangeLevel> {
  public:
    /// The name its object carries in a scene.
    static constexpr const char* kObjectName = "Creative - Change Level Controller";

    int combo = 0;           ///< quick taps in a row on the same half
    float lastTouchTime = 0; ///< game clock at the last tap
    bool touchRight = false; ///< the half of the tap series: true for the right (world x > 0)
    float holdTime = 0;      ///< game clock when a level key went down

    /// One level on and saved, when the game has it; otherwise the player's level stays.
    void nextLevel();
    /// One level back (not below 0) and saved; the level is loaded again either way.
    void prevLevel();

  protected:
    void Update() override;

  private:
    void Tap(float worldX, float now);
    void Key(const char* name, float now, void (ChangeLevel::*change)());
};

} // namespace KIVO
