#include "game/characters/DamageFlyText.h"

#include "engine/scene/Node.h"

#include <cmath>

void DamageFlyText::Fly(engine::Vec3 from, engine::Vec3 to, const std::string& content, engine::Color color,
                        float fontSize, std::function<void()> finishCallback) {
    if (engine::Text* label = text.get()) {
        label->text = content;
        label->color = color;
        label->fontSize = std::max(1, static_cast<int>(std::lround(fontSize / 10)));
    }
    node()->SetWorldPosition(from);
    node()->SetActive(true);
    flight_.Kill();
    const unsigned flight = ++flights_;
    engine::Handle<DamageFlyText> self(this);
    flight_ = engine::TweenPosition(*node(), to, kFlightSeconds)
                  .SetEase(engine::Ease::InQuart)
                  .OnComplete([self, flight, finish = std::move(finishCallback)] {
                      if (finish) finish();
                      // The callback may have started the next flight, which must stay in view.
                      if (DamageFlyText* me = self.get(); me && me->flights_ == flight) me->node()->SetActive(false);
                  });
}

void DamageFlyText::Stop() {
    flight_.Kill();
    ++flights_;
    node()->SetActive(false);
}
