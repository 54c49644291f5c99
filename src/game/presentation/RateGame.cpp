#include "game/presentation/RateGame.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace {
/// The first prompt of a run comes at this count.
constexpr int kFirstPrompt = 8;
/// After a prompt the count restarts here, so the next one comes ten counts later.
constexpr int kAfterPrompt = -2;
} // namespace

bool RateGame::rated() const {
    engine::World* w = world();
    return w && w->prefs().GetInt(RatedKey, 0) == 1;
}

void RateGame::SetRated(bool value) {
    if (engine::World* w = world()) w->prefs().SetInt(RatedKey, value ? 1 : 0);
}

void RateGame::CheckRate() {
    playCount += 1;
    if (playCount < kFirstPrompt) return;
    if (rated()) return;
    playCount = kAfterPrompt;
    if (engine::Node* question = ratePanel.get()) question->SetActive(true);
    if (engine::Node* thanks = thanksPanel.get()) thanks->SetActive(false);
    node()->SetActive(true);
    ratePoint_ = 0;
}
