#pragma once
// The flying item picture: carries a taken item to the hero's hand in half a second, with a short
// swell on the way, and tells the walk when it has arrived. The board owns one; a new flight replaces
// the one in the air, whose callback is then never called.
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/time/Tween.h"

#include <functional>
#include <memory>

class LevelItemFly : public engine::ComponentOf<LevelItemFly> {
  public:
    static constexpr float kFlightSeconds = 0.5f;

    engine::Handle<engine::Image> itemImage;

    void Fly(std::shared_ptr<engine::Picture> itemSprite, engine::Vec3 from, engine::Vec3 targetPos,
             std::function<void()> finishCallback);
    /// Ends a flight without landing it and hides the picture (the hero that waits for it is going away).
    void Stop();
    bool IsFlying() const { return flight_.IsActive(); }

  private:
    engine::Routine Scaling();
    void Land(unsigned flight);

    engine::Tween flight_;
    std::function<void()> finish_; ///< the flight in the air's callback
    unsigned flights_ = 0;
};
