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
    finish_ = std::move(finishCallback);
    const unsigned flight = ++flights_;
    // The tween dies with this node, so it never calls back into a destroyed flying number.
    flight_ = engine::TweenPosition(*node(), to, kFlightSeconds)
                  .SetEase(engine::Ease::InQuart)
                  .OnComplete([this, flight] { Land(flight); });
}

void DamageFlyText::Land(unsigned flight) {
    std::function<void()> finish = std::move(finish_);
    finish_ = nullptr;
    if (finish) finish();
    // The callback may have started the next flight, which must stay in view.
    if (flights_ == flight) node()->SetActive(false);
}

void DamageFlyText::Stop() {
    flight_.Kill();
    finish_ = nullptr;
    ++flights_;
    node()->SetActive(false);
}
