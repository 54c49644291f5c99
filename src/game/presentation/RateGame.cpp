#include "game/presentation/RateGame.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/presentation/ClosePanel.h"
#include "game/presentation/StoreLink.h"

namespace {
/// The first prompt of a run comes at this count.
constexpr int kFirstPrompt = 8;
/// After a prompt the count restarts here, so the next one comes ten counts later.
constexpr int kAfterPrompt = -2;
/// The highest star index that still counts as a low rating (four stars of five and up open the store).
constexpr int kHighestLowRating = 3;

void Show(const engine::Handle<engine::Node>& view, bool shown) {
    if (engine::Node* n = view.get()) n->SetActive(shown);
}
} // namespace

void RateGame::Awake() {
    if (appUrl.empty()) appUrl = ConfiguredStorePageLink();
    if (!openUrl) openUrl = OpenWithSystem;
}

bool RateGame::rated() const {
    engine::World* w = world();
    return w && w->prefs().GetInt(RatedKey, 0) == 1;
}

void RateGame::SetRated(bool value) {
    if (engine::World* w = world()) w->prefs().SetInt(RatedKey, value ? 1 : 0);
}

void RateGame::SetRatePoint(int value) {
    if (value == _ratePoint) return;
    _ratePoint = value;
    LightStars();
}

void RateGame::LightStars() {
    for (std::size_t i = 0; i < toggles.size(); ++i)
        if (engine::Toggle* star = toggles[i].get())
            star->SetIsOnWithoutNotify(static_cast<int>(i) <= _ratePoint);
}

void RateGame::OnEnable() {
    if (engine::Button* confirm = rateBtn.get()) confirm->interactable = false;
    SetRatePoint(0);
    // A star toggle's own lights may have been left as the player tapped them: the choice decides.
    LightStars();
    if (rated()) {
        thankYou();
        return;
    }
    Show(ratePanel, true);
    Show(thanksPanel, false);
}

void RateGame::CheckRate() {
    playCount += 1;
    if (playCount < kFirstPrompt) return;
    if (rated()) return;
    playCount = kAfterPrompt;
    Show(ratePanel, true);
    Show(thanksPanel, false);
    node()->SetActive(true);
    SetRatePoint(0);
}

void RateGame::_Rate(int point) {
    SetRatePoint(point);
    // A tap on the star already chosen flips that toggle by itself; the stars keep showing the choice.
    LightStars();
    if (engine::Button* confirm = rateBtn.get()) confirm->interactable = true;
}

void RateGame::_Rate() {
    if (_ratePoint <= kHighestLowRating)
        thankYou();
    else
        _OpenRate();
}

void RateGame::_OpenRate() {
    SetRated(true);
    // A panel with its closing motion plays it out; the store page opens meanwhile.
    if (ClosePanel* closer = node()->GetComponent<ClosePanel>())
        closer->_close();
    else
        node()->SetActive(false);
    if (openUrl) openUrl(appUrl);
}

void RateGame::thankYou() {
    Show(ratePanel, false);
    Show(thanksPanel, true);
}
