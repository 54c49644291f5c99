/*
 * Opens and closes a panel together with its listed elements and tells listeners about it. Both
 * close methods start the routine `closing`, which holds the whole order of events; they differ in
 * the delay, the callback and what a hidden panel does.
 */
#include "game/presentation/ClosePanel.h"

#include "engine/scene/Node.h"
#include "game/presentation/AppearWaits.h"

#include <algorithm>

void ClosePanel::OnEnable() {
    onOpenEvt.Invoke();
}

void ClosePanel::_close(bool ignoreMainEvt) {
    if (!node()->ActiveInHierarchy()) return;
    StartRoutine(closing({}, ignoreMainEvt, 0));
}

// The callback runs for a hidden panel too, so a caller can chain its next step to it without
// asking whether the panel was open.
void ClosePanel::Close(std::function<void()> finishCallback, bool ignoreMainEvt, float closeDelay) {
    if (!node()->ActiveInHierarchy()) {
        if (finishCallback) finishCallback();
        return;
    }
    StartRoutine(closing(std::move(finishCallback), ignoreMainEvt, closeDelay));
}

void ClosePanel::ActiveAll() {
    node()->SetActive(true);
    for (const engine::Handle<UIAppear>& element : uIAppears)
        if (UIAppear* e = element.get()) e->node()->SetActive(true);
}

// Adding a listed element or removing an unlisted one changes nothing.
void ClosePanel::UpdateUIAppear(UIAppear* element, bool add) {
    if (!element) return;
    const engine::Handle<UIAppear> handle(element);
    auto found = std::find(uIAppears.begin(), uIAppears.end(), handle);
    if (found == uIAppears.end() && add) uIAppears.push_back(handle);
    if (found != uIAppears.end() && !add) uIAppears.erase(found);
}

engine::Routine ClosePanel::closing(std::function<void()> finishCallback, bool ignoreMainEvt,
                                    float closeDelay) {
    co_await appear::GameTime(closeDelay);
    if (!ignoreMainEvt) onStartCloseEvt.Invoke();
    // The elements close side by side, so durations of 0.2, 0.5 and 0.3 need a wait of 0.5, not
    // 1.0.
    float longest = 0;
    for (const engine::Handle<UIAppear>& element : uIAppears) {
        UIAppear* e = element.get();
        if (!e) continue;
        e->Close();
        longest = std::max(longest, e->closeDuration);
    }
    co_await appear::GameTime(longest);
    // The routine ends with the panel's object, but runs on to its next wait: the events and the
    // callback still follow.
    node()->SetActive(false);
    if (!ignoreMainEvt) onCloseEvt.Invoke();
    if (finishCallback) finishCallback();
}
