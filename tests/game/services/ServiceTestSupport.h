#pragma once
// A headless world with the service stand-ins and the boot scene's service objects, plus a scripted ad
// service whose loads answer as a test says. Event lines are read back as JSON.
#include "engine/scene/Node.h"
#include "game/services/BridgeController.h"
#include "game/services/ServiceHub.h"
#include "game/services/ServiceObjects.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace svctest {

/// Built-in settings with quick loads and a short advertisement.
inline sdk::SdkSettings Settings(sdk::AdBehaviour behaviour = sdk::AdBehaviour::Complete) {
    sdk::SdkSettings s = sdk::SdkSettings::Defaults();
    s.adLoadLatencySeconds = 0.5;
    s.adCountdownSeconds = 5.0;
    s.adBehaviour = behaviour;
    return s;
}

/// Posts into the world's queue as the game does, and lets a test wait until a worker thread posted
/// (a remote configuration fetch). The wait's limit only keeps a broken worker from hanging the suite.
class WatchedQueue {
  public:
    explicit WatchedQueue(engine::World& world) : world_(world), main_(std::this_thread::get_id()) {}

    sdk::Executor Executor() {
        return [this](sdk::Task task) {
            world_.mainThread().Post(std::move(task));
            if (std::this_thread::get_id() == main_) return;
            std::lock_guard lock(mutex_);
            ++offThread_;
            changed_.notify_all();
        };
    }

    bool WaitForWorkerPosts(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return offThread_ >= count; });
    }

  private:
    engine::World& world_;
    std::thread::id main_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int offThread_ = 0;
};

/// An ad service that records every call; a load takes the next outcome queued for its format (true:
/// filled) and answers through the main-thread queue, and a load with no outcome left stays unanswered.
/// A shown advertisement is watched to the end at once.
class ScriptedAdMediation final : public sdk::AdMediation {
  public:
    struct LoadCall {
        sdk::AdFormat format;
        double gameTime;
    };

    explicit ScriptedAdMediation(engine::World& world) : world_(world) {}

    std::vector<std::string> calls;
    std::vector<LoadCall> loads;
    std::deque<bool> outcomes[3];

    void Initialize(const std::string&, std::function<void()> done) override {
        calls.emplace_back("Initialize");
        world_.mainThread().Post([this, done] {
            initialized_ = true;
            if (done) done();
        });
    }
    bool IsInitialized() const override { return initialized_; }
    void SetEvents(sdk::AdFormat format, sdk::AdEvents events) override {
        calls.push_back("SetEvents " + std::string(sdk::AdFormatName(format)));
        events_[Index(format)] = std::move(events);
    }
    void Load(sdk::AdFormat format, const std::string& unit) override {
        calls.push_back("Load " + std::string(sdk::AdFormatName(format)));
        loads.push_back({format, world_.clock().Time()});
        auto& queue = outcomes[Index(format)];
        if (queue.empty()) return;
        const bool filled = queue.front();
        queue.pop_front();
        world_.mainThread().Post([this, format, unit, filled] {
            sdk::AdEvents& e = events_[Index(format)];
            if (filled) {
                ready_[Index(format)] = true;
                if (e.loaded) e.loaded(Ad(format, unit));
            } else if (e.loadFailed) {
                e.loadFailed(unit, sdk::AdError{sdk::AdErrorCode::NoFill, "No fill"});
            }
        });
    }
    bool IsReady(sdk::AdFormat format, const std::string&) const override { return ready_[Index(format)]; }
    void Show(sdk::AdFormat format, const std::string& unit, const std::string&) override {
        calls.push_back("Show " + std::string(sdk::AdFormatName(format)));
        ready_[Index(format)] = false;
        world_.mainThread().Post([this, format, unit] {
            sdk::AdEvents& e = events_[Index(format)];
            const sdk::AdInfo ad = Ad(format, unit);
            if (e.displayed) e.displayed(ad);
            if (e.rewardReceived) e.rewardReceived(ad, sdk::AdReward{"reward", 1});
            if (e.revenuePaid) e.revenuePaid(ad);
            if (e.hidden) e.hidden(ad);
        });
    }
    void CreateBanner(const std::string& unit, sdk::BannerPosition) override {
        calls.push_back("CreateBanner " + unit);
    }
    void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                 const std::string& value) override {
        calls.push_back("SetBannerExtraParameter " + unit + " " + key + "=" + value);
    }
    void SetBannerBackgroundColor(const std::string& unit, sdk::Rgba color) override {
        calls.push_back("SetBannerBackgroundColor " + unit + " " + std::to_string(color));
    }
    void ShowBanner(const std::string& unit) override { calls.push_back("ShowBanner " + unit); }
    void HideBanner(const std::string& unit) override { calls.push_back("HideBanner " + unit); }

  private:
    static std::size_t Index(sdk::AdFormat format) { return static_cast<std::size_t>(format); }
    static sdk::AdInfo Ad(sdk::AdFormat format, const std::string& unit) {
        return sdk::AdInfo{unit, format, "Scripted Network", {}, 0.02};
    }

    engine::World& world_;
    bool initialized_ = false;
    sdk::AdEvents events_[3];
    bool ready_[3] = {};
};

/// The running game's services in a headless world: the hub, then (Boot) the service objects.
struct Rig {
    explicit Rig(sdk::SdkSettings settings = Settings(), bool scriptedAds = false) {
        ServiceHub::Options options;
        options.mainThread = queue.Executor();
        options.headless = true;
        options.seed = 7;
        hub = std::make_unique<ServiceHub>(world, std::move(settings), options);
        if (scriptedAds) {
            scripted = std::make_unique<ScriptedAdMediation>(world);
            hub->RouteAds(scripted.get());
        }
    }
    ~Rig() {
        // The objects go before the hub that their handlers point into.
        if (services) world.Destroy(services);
        world.Step();
    }

    Rig& Boot() {
        services = AddServiceObjects(world, nullptr);
        return *this;
    }

    KIVO::BridgeController& Bridge() { return *services->GetComponentInChildren<KIVO::BridgeController>(); }
    KIVO::MAXManager& Manager() { return *services->GetComponentInChildren<KIVO::MAXManager>(); }
    KIVO::MAX_RewardAds& Rewarded() { return *services->GetComponentInChildren<KIVO::MAX_RewardAds>(); }
    KIVO::MAX_InterAds& Inter() { return *services->GetComponentInChildren<KIVO::MAX_InterAds>(); }
    KIVO::FirebaseManager& Firebase() { return *services->GetComponentInChildren<KIVO::FirebaseManager>(); }
    sdk::LocalServices& Local() { return hub->Local(); }

    /// Analytics and attribution lines of one type ("event", "user_property", ...), parsed.
    std::vector<nlohmann::ordered_json> Analytics(const std::string& type = "event") const {
        return Parsed(hub->Local().analytics.Lines(), type);
    }
    std::vector<nlohmann::ordered_json> Attribution() const {
        return Parsed(hub->Local().attribution.Lines(), "event");
    }
    /// Names of the analytics events so far.
    std::vector<std::string> AnalyticsNames() const { return Names(Analytics()); }
    std::vector<std::string> AttributionNames() const { return Names(Attribution()); }

    static std::vector<nlohmann::ordered_json> Parsed(const std::vector<std::string>& lines,
                                                      const std::string& type) {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& line : lines) {
            auto j = nlohmann::ordered_json::parse(line);
            if (j.value("type", "") == type) out.push_back(std::move(j));
        }
        return out;
    }
    static std::vector<std::string> Names(const std::vector<nlohmann::ordered_json>& events) {
        std::vector<std::string> names;
        names.reserve(events.size());
        for (const auto& e : events)
            names.push_back(e.value("name", ""));
        return names;
    }

    spire_test::TestWorld world;
    WatchedQueue queue{world};
    std::unique_ptr<ScriptedAdMediation> scripted;
    std::unique_ptr<ServiceHub> hub;
    engine::Node* services = nullptr;
};

/// How many times `name` occurs in `names`.
inline int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

} // namespace svctest
