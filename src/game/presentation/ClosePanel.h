#pragma once
// Closes a panel: plays the close of each listed element, waits (in game time) for the longest of them,
// hides the panel and fires its events.
#include "engine/scene/Component.h"
#include "game/presentation/AppearAnim.h"
#include "game/presentation/UIAppear.h"

#include <functional>
#include <vector>

class ClosePanel : public engine::ComponentOf<ClosePanel> {
  public:
    std::vector<engine::Handle<UIAppear>> uIAppears;
    SceneEvent onOpenEvt;
    SceneEvent onStartCloseEvt;
    SceneEvent onCloseEvt;

    /// Starts closing an open panel; does nothing for a hidden one.
    void _close(bool ignoreMainEvt = false);
    /// Closes an open panel and then calls `finishCallback`; a hidden panel calls it at once.
    void Close(std::function<void()> finishCallback, bool ignoreMainEvt = false, float closeDelay = 0);
    /// Shows the panel, then each listed element in list order (each plays its appear).
    void ActiveAll();
    /// Adds a missing element (`add`) or removes a listed one (!`add`).
    void UpdateUIAppear(UIAppear* element, bool add = true);

  protected:
    void OnEnable() override;

  private:
    engine::Routine closing(std::function<void()> finishCallback, bool ignoreMainEvt, float closeDelay);
};
