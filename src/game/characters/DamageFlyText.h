#pragma once
// The flying number: carries a power or shield number from one label to another in half a second and
// applies it, through the caller's callback, when it lands. The board owns one; a new flight replaces
// the one in the air, whose number then never lands.
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/time/Tween.h"

#include <functional>
#include <string>

class DamageFlyText : public engine::ComponentOf<DamageFlyText> {
  public:
    static constexpr float kFlightSeconds = 0.5f;

    /// The label (set on the template); lives on this component's node or below it.
    engine::Handle<engine::Text> text;

    /// Flies `content` from `from` to `to` (world positions). `fontSize` is the size of the world label the
    /// number leaves from; the flying label shows it at a tenth, as its canvas draws ten times larger.
    void Fly(engine::Vec3 from, engine::Vec3 to, const std::string& content, engine::Color color,
             float fontSize, std::function<void()> finishCallback);
    /// Ends a flight without landing it (replay, skip) and hides the label.
    void Stop();
    bool IsFlying() const { return flight_.IsActive(); }

  private:
    void Land(unsigned flight);

    engine::Tween flight_;
    std::function<void()> finish_; ///< the flight in the air's callback
    unsigned flights_ = 0;
};
