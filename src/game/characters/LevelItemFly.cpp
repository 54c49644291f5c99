/*
 * Runs one flight at a time: Fly starts a position tween with a scaling routine beside it, and
 * Land runs the callback and then hides the node, unless the flight number shows that another
 * flight has begun.
 */
#include "game/characters/LevelItemFly.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

void LevelItemFly::Fly(std::shared_ptr<engine::Picture> itemSprite, engine::Vec3 from, engine::Vec3 targetPos,
                       std::function<void()> finishCallback) {
    if (engine::Image* image = itemImage.get()) {
        image->sprite = std::move(itemSprite);
        image->SetNativeSize();
    }
    node()->SetWorldPosition(from);
    node()->SetActive(true);
    // Ended before finish_ is replaced; a tween still running would land early with the new
    // flight's callback.
    flight_.Kill();
    finish_ = std::move(finishCallback);
    const unsigned flight = ++flights_;
    // The tween dies with this node, so it never calls back into a destroyed picture.
    flight_ = engine::TweenPosition(*node(), targetPos, kFlightSeconds)
                  .SetEase(engine::Ease::InQuart)
                  .OnComplete([this, flight] { Land(flight); });
    StartRoutine(Scaling());
}

void LevelItemFly::Land(unsigned flight) {
    // Moved out first, because the callback may call Fly, which stores a new finish_ that must
    // survive.
    std::function<void()> finish = std::move(finish_);
    finish_ = nullptr;
    if (finish) finish();
    // The callback may have started the next flight, which must stay in view.
    if (flights_ == flight) node()->SetActive(false);
}

void LevelItemFly::Stop() {
    flight_.Kill();
    finish_ = nullptr;
    ++flights_;
    node()->SetActive(false);
}

engine::Routine LevelItemFly::Scaling() {
    engine::Node* picture = itemImage ? itemImage->node() : node();
    for (float target : {1.4f, 1.0f}) {
        for (;;) {
            float scale = picture->LocalScale().x;
            // MoveTowards stops exactly on the target, so equality ends the loop; at 4 per second,
            // 1 to 1.4 and back takes about 0.2 s.
            if (scale == target) break;
            scale = engine::MoveTowards(scale, target, 4 * world()->clock().DeltaTime());
            picture->SetLocalScale({scale, scale, scale});
            co_await engine::NextFrame();
        }
    }
}
