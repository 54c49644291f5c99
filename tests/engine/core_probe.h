/*
 * Appends one line, hook name and tag, to a vector the test supplies as the engine calls the
 * lifecycle hooks, so a test can compare the order of calls across components. Start and Update
 * log first and then run an optional callback, so whatever the callback causes comes later in the
 * log.
 */
#pragma once
// A component that writes its lifecycle hooks into a shared log, for the engine's lifecycle tests.
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace spire_test {

using EventLog = std::vector<std::string>;

class Probe : public engine::ComponentOf<Probe> {
  public:
    Probe() = default;
    Probe(EventLog* into, std::string name) : log(into), tag(std::move(name)) {}

    // Not owned: the vector must outlive the probe, since OnDestroy writes to it too. While null,
    // nothing is recorded, but the callbacks still run.
    EventLog* log = nullptr;
    std::string tag;
    std::function<void(Probe&)> onStart;
    std::function<void(Probe&)> onUpdate;
    bool logUpdates = true;

    void Add(const std::string& what) {
        if (log) log->push_back(what + " " + tag);
    }

  protected:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override {
        Add("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (logUpdates) Add("Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
};

} // namespace spire_test
