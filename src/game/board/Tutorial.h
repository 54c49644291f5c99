#pragma once
// The first levels' guide: a pointing hand that swipes over the one block the player may drag, a hint
// line, a highlight of that block, and on the very first level a short explanation, shown with the game
// paused, of why the hero wins: his power next to the enemy's. The board tells it when a level is ready,
// when a block is pressed or a release found nothing, and when a turn is about to move the hero.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/input/Button.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/time/Routine.h"

#include <string>
#include <vector>

class Tutorial : public engine::ComponentOf<Tutorial> {
  public:
    // ---- scene settings ------------------------------------------------------------------------------
    /// The pointing hand.
    engine::Handle<engine::SkeletonAnimation> skeleton;
    /// The hint line, in the world.
    engine::Handle<engine::TextMesh> contentText;
    /// The hero's and the enemy's power in the first level's explanation. Each sits in a panel (its
    /// parent node) that is shown and hidden as a whole.
    engine::Handle<engine::TextMesh> damage1Text, damage2Text;
    /// Closes the first level's explanation; its parent is placed at the world origin on that level.
    engine::Handle<engine::Button> okBtn;
    /// The arrow between the two power panels.
    engine::Handle<engine::Node> arrowObj;
    /// One highlight per tutorial level, shown while that level's tutorial is open.
    std::vector<engine::Handle<engine::Node>> masks;
    /// The hand's swipe up and swipe down.
    std::string vuotLen = "vuotLen";
    std::string vuotXuong = "vuotXuong";
    /// The last zero-based level number that has a tutorial (hints exist up to level 2).
    int maxTutLevelId = 1;

    // ---- state ---------------------------------------------------------------------------------------
    /// The values of `playing`.
    static constexpr int kClosed = 0;     ///< no tutorial
    static constexpr int kGuiding = 1;    ///< a tutorial is open
    static constexpr int kExplaining = 2; ///< the first level's explanation runs (game paused)
    /// kClosed, kGuiding or kExplaining.
    int playing = kClosed;
    /// The hand animation of the open tutorial.
    std::string currentAnim;
    /// The highlight of the open tutorial.
    engine::Handle<engine::Node> mask;
    /// The player holds a block (the hand is hidden meanwhile).
    bool doing = false;

    /// The index, in the board's block list, of the only block that may be dragged in tutorial level `level`.
    int CheckMovableSlot(int level) const { return level; }

    /// A level is ready on the board: opens its tutorial, if it has one.
    void OpenAnim(int level);
    /// True when a block is pressed (the hand hides), false when a release found no target (it shows again).
    void DoIt(bool value);
    /// The turn is about to search the hero's paths: closes the tutorial, or on the first level starts the
    /// paused explanation.
    void Done();
    /// The explanation's button: the game runs on and the tutorial closes.
    void _Ok();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine explain();
    void PlayHand();
};
