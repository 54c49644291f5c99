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
    flight_.Kill();
    const unsigned flight = ++flights_;
    engine::Handle<LevelItemFly> self(this);
    flight_ = engine::TweenPosition(*node(), targetPos, kFlightSeconds)
                  .SetEase(engine::Ease::InQuart)
                  .OnComplete([self, flight, finish = std::move(finishCallback)] {
                      if (finish) finish();
                      if (LevelItemFly* me = self.get(); me && me->flights_ == flight) me->node()->SetActive(false);
                  });
    StartRoutine(Scaling());
}

engine::Routine LevelItemFly::Scaling() {
    engine::Node* picture = itemImage ? itemImage->node() : node();
    for (float target : {1.4f, 1.0f}) {
        for (;;) {
            float scale = picture->LocalScale().x;
            if (scale == target) break;
            scale = engine::MoveTowards(scale, target, 4 * world()->clock().DeltaTime());
            picture->SetLocalScale({scale, scale, scale});
            co_await engine::NextFrame();
        }
    }
}
