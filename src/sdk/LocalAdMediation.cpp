/*
 * Simulates an ad network inside the process. A load moves a slot, keyed by format and ad unit,
 * from Idle to Loading, and a later Advance turns it Ready or back to Idle. Show uses up a Ready
 * slot and fills the single full-screen countdown, which RunScreen counts down and CloseScreen
 * clears. Banners keep their visibility apart from their slot and are paid once per showing.
 * Results reach the game as events posted through the context, and loads are refused until the
 * task posted by Initialize has run.
 */
#include "sdk/LocalAdMediation.h"

#include <array>
#include <cmath>
#include <map>
#include <random>

namespace sdk {

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Rewarded:
        return "REWARDED";
    case AdFormat::Interstitial:
        return "INTERSTITIAL";
    case AdFormat::Banner:
        return "BANNER";
    }
    // Reached only by a value outside the three enumerators; the switch has no default, so this
    // return keeps the function defined for such a value.
    return "REWARDED";
}

struct LocalAdMediation::Impl {
    enum class SlotState { Idle, Loading, Ready };
    struct Slot {
        SlotState state = SlotState::Idle;
        // Seconds until the load answers; meaningful only while the slot is Loading.
        double remaining = 0.0;
        // Set when the slot turns Ready. It is stale once the state is Idle again, so check the
        // state before reading it.
        AdInfo ad;
    };
    struct BannerSlot {
        BannerState state;
        // Stops a second payment when ShowBanner is repeated or the banner loads again while
        // visible; HideBanner clears it.
        bool paidThisShow = false;
    };

    Context context;
    SdkSettings settings;
    AdBehaviour behaviour;
    std::mt19937 random;
    // Posted tasks hold this weak pointer instead of a strong one, so a task still queued does not
    // keep a destroyed service alive.
    std::weak_ptr<Impl> self;

    bool initialized = false;
    // Indexed by the numeric value of AdFormat, so the enumerators must stay within 0 to 2.
    std::array<AdEvents, 3> events;
    std::map<std::pair<AdFormat, std::string>, Slot> slots;
    std::map<std::string, BannerSlot> banners;

    TestAdScreen screen;
    // The ad behind the current screen, with its placement, kept because its slot may already be
    // loading or holding another one.
    AdInfo screenAd;
    // True once the countdown has run out but the screen is still up, so reward and revenue go out
    // once however long the player waits to close.
    bool screenFinished = false;

    Impl(Context c, const SdkSettings& s, std::uint32_t seed)
        : context(std::move(c)), settings(s), behaviour(s.adBehaviour.value_or(AdBehaviour::Interactive)),
          random(seed) {}

    // Events are always delivered through the executor, never from inside the call that caused them,
    // so a handler may load or show again without re-entering the service.
    template <class Fn> void Emit(AdFormat format, Fn fn) {
        // The handler set is looked up on delivery, not here: a SetEvents call made before the
        // task runs still takes effect, and the task does nothing if the service is gone. The
        // locked pointer also keeps Impl alive while a handler runs.
        context.Post([weak = self, format, fn = std::move(fn)] {
            if (auto s = weak.lock()) fn(s->events[static_cast<std::size_t>(format)]);
        });
    }

    void EmitLoadFailed(AdFormat format, const std::string& unit, int code, std::string message) {
        Emit(format, [unit, error = AdError{code, std::move(message)}](AdEvents& e) {
            if (e.loadFailed) e.loadFailed(unit, error);
        });
    }

    void EmitDisplayFailed(const AdInfo& ad, int code, std::string message) {
        Emit(ad.format, [ad, error = AdError{code, std::move(message)}](AdEvents& e) {
            if (e.displayFailed) e.displayFailed(ad, error);
        });
    }

    // Takes a pointer to the AdEvents member to call, so one function serves the handlers that
    // receive just an ad. The ad is captured by value, which lets callers reset or reuse theirs
    // straight after.
    void EmitAd(const AdInfo& ad, std::function<void(const AdInfo&)> AdEvents::*handler) {
        Emit(ad.format, [ad, handler](AdEvents& e) {
            if (e.*handler) (e.*handler)(ad);
        });
    }

    AdInfo MakeAd(AdFormat format, const std::string& unit) const {
        AdInfo ad;
        ad.adUnitId = unit;
        ad.format = format;
        ad.networkName = settings.adNetworkName;
        ad.revenue = settings.adRevenue;
        return ad;
    }

    bool Filled() {
        if (behaviour == AdBehaviour::NoFill) return false;
        // Drawn by hand rather than through a distribution so a seed gives the same fills everywhere.
        double draw = static_cast<double>(random()) / 4294967296.0;
        // The generator yields 32 bits and the divisor is 2^32, so the draw lies in [0, 1):
        // probability 0 never fills and 1 always does. A raw value of 2147483648 gives 0.5, which
        // fills only when the probability is above 0.5.
        return draw < settings.adFillProbability;
    }

    void Load(AdFormat format, const std::string& unit) {
        if (!initialized) {
            EmitLoadFailed(format, unit, AdErrorCode::NotInitialized, "the ad service has not started");
            return;
        }
        if (!IsValidAdUnitId(unit)) {
            EmitLoadFailed(format, unit, AdErrorCode::InvalidAdUnit, "malformed ad unit identifier");
            return;
        }
        Slot& slot = slots[{format, unit}];
        switch (slot.state) {
        case SlotState::Loading:
            return; // the load in flight answers this request too
        // A ready ad is announced again without a new draw or delay, so a repeated request gets
        // its answer.
        case SlotState::Ready:
            EmitAd(slot.ad, &AdEvents::loaded);
            return;
        case SlotState::Idle:
            slot.state = SlotState::Loading;
            slot.remaining = settings.adLoadLatencySeconds;
            return;
        }
    }

    void PayBannerIfShown(const std::string& unit) {
        auto it = banners.find(unit);
        // Called both when a banner is shown and when it finishes loading, because either can
        // happen last; payment needs both to hold.
        if (it == banners.end() || !it->second.state.visible || it->second.paidThisShow) return;
        auto slot = slots.find({AdFormat::Banner, unit});
        if (slot == slots.end() || slot->second.state != SlotState::Ready) return;
        it->second.paidThisShow = true;
        EmitAd(slot->second.ad, &AdEvents::revenuePaid);
    }

    void AnswerLoads(double seconds) {
        // Slots are visited in map order, by format and then ad unit, so loads due in the same
        // step take their random draws in a repeatable order.
        for (auto& [key, slot] : slots) {
            if (slot.state != SlotState::Loading) continue;
            slot.remaining -= seconds;
            // With a latency of 1.0 and steps of 0.4 the remainder goes 0.6, 0.2, -0.2, so the
            // third step answers. A latency of 0 is answered by the next step, even one of 0
            // seconds.
            if (slot.remaining > 0.0) continue;
            const auto& [format, unit] = key;
            // Connectivity is tested first, so a load that fails offline uses up no random draw.
            if (!settings.network) {
                slot.state = SlotState::Idle;
                EmitLoadFailed(format, unit, AdErrorCode::NetworkUnavailable, "no network connection");
            } else if (!Filled()) {
                slot.state = SlotState::Idle;
                EmitLoadFailed(format, unit, AdErrorCode::NoFill, "No fill");
            } else {
                slot.state = SlotState::Ready;
                slot.ad = MakeAd(format, unit);
                EmitAd(slot.ad, &AdEvents::loaded);
                if (format == AdFormat::Banner) PayBannerIfShown(unit);
            }
        }
    }

    void CloseScreen() {
        if (!screen.onScreen) return;
        // Must come before the reset, and screenAd is left filled; a second close finds onScreen
        // false and sends nothing.
        EmitAd(screenAd, &AdEvents::hidden);
        screen = TestAdScreen{};
        screenFinished = false;
    }

    void RunScreen(double seconds) {
        if (!screen.onScreen || screenFinished) return;
        // Closes on the first step after showing, before any countdown, so neither reward nor
        // revenue is sent.
        if (behaviour == AdBehaviour::CloseEarly) {
            CloseScreen();
            return;
        }
        screen.secondsRemaining -= seconds;
        if (screen.secondsRemaining > 0.0) return;
        screen.secondsRemaining = 0.0;
        screenFinished = true;
        if (screenAd.format == AdFormat::Rewarded) {
            screen.rewardEarned = true;
            Emit(AdFormat::Rewarded, [ad = screenAd](AdEvents& e) {
                if (e.rewardReceived) e.rewardReceived(ad, AdReward{"reward", 1});
            });
        }
        EmitAd(screenAd, &AdEvents::revenuePaid);
        // Under Complete the ad closes itself, giving the order reward, revenue, hidden. Otherwise
        // it stays up at 0 seconds until Close is called.
        if (behaviour == AdBehaviour::Complete) CloseScreen();
    }

    BannerSlot* FindBanner(const std::string& unit, const char* operation) {
        auto it = banners.find(unit);
        if (it != banners.end()) return &it->second;
        context.Log(LogLevel::Warning,
                    std::string("ads: ") + operation + " of banner " + unit + " before it was created");
        return nullptr;
    }
};

LocalAdMediation::LocalAdMediation(Context context, const SdkSettings& settings, std::uint32_t seed)
    : impl(std::make_shared<Impl>(std::move(context), settings, seed)) {
    // Has to wait until make_shared has returned, since no shared owner exists while Impl's
    // constructor runs.
    impl->self = impl;
}

LocalAdMediation::~LocalAdMediation() = default;

// Either refusal only logs: onInitialized is then not called and the service stays uninitialized,
// so later loads report NotInitialized.
void LocalAdMediation::Initialize(const std::string& sdkKey, std::function<void()> onInitialized) {
    if (!impl->settings.adsEnabled) {
        impl->context.Log(LogLevel::Error,
                          "ads: advertisements are off because of the sdk settings errors above");
        return;
    }
    if (!IsValidAdSdkKey(sdkKey)) {
        impl->context.Log(LogLevel::Error,
                          "ads: SDK key " + MaskSecret(sdkKey) +
                              " is not 86 letters, digits, \"-\" or \"_\"; advertisements are off");
        return;
    }
    impl->context.Log(LogLevel::Info, "ads: starting with SDK key " + MaskSecret(sdkKey) + ", behaviour " +
                                          std::string(AdBehaviourName(impl->behaviour)));
    impl->context.Post([weak = impl->self, done = std::move(onInitialized)] {
        auto s = weak.lock();
        if (!s) return;
        // Set before the callback, so that the callback can already load ads and create banners.
        s->initialized = true;
        if (done) done();
    });
}

bool LocalAdMediation::IsInitialized() const {
    return impl->initialized;
}

void LocalAdMediation::SetEvents(AdFormat format, AdEvents events) {
    impl->events[static_cast<std::size_t>(format)] = std::move(events);
}

void LocalAdMediation::Load(AdFormat format, const std::string& adUnitId) {
    impl->Load(format, adUnitId);
}

bool LocalAdMediation::IsReady(AdFormat format, const std::string& adUnitId) const {
    auto it = impl->slots.find({format, adUnitId});
    return impl->initialized && it != impl->slots.end() && it->second.state == Impl::SlotState::Ready;
}

void LocalAdMediation::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    AdInfo ad = impl->MakeAd(format, adUnitId);
    ad.placement = placement;
    if (format == AdFormat::Banner) {
        impl->context.Log(LogLevel::Warning, "ads: banners are shown with ShowBanner, not Show");
        return;
    }
    // Tested before readiness, so a refused Show leaves a ready ad in its slot for later.
    if (impl->screen.onScreen) {
        impl->EmitDisplayFailed(ad, AdErrorCode::AlreadyShowing, "another advertisement is on screen");
        return;
    }
    auto it = impl->slots.find({format, adUnitId});
    // Also guards the iterator above: past this check it is known to point at a Ready slot.
    if (!IsReady(format, adUnitId)) {
        impl->EmitDisplayFailed(ad, AdErrorCode::NotReady, "no advertisement is ready for this ad unit");
        return;
    }
    // Done before the FailToShow case, so an ad that fails to show is used up too and has to be
    // loaded again.
    it->second.state = Impl::SlotState::Idle; // an advertisement is shown once
    ad = it->second.ad;
    ad.placement = placement;
    if (impl->behaviour == AdBehaviour::FailToShow) {
        impl->EmitDisplayFailed(ad, AdErrorCode::DisplayFailed, "the test advertisement failed to show");
        return;
    }
    impl->screen = TestAdScreen{true, format, adUnitId, impl->settings.adCountdownSeconds, false};
    impl->screenAd = ad;
    impl->screenFinished = false;
    impl->EmitAd(ad, &AdEvents::displayed);
}

void LocalAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (!impl->initialized) {
        impl->context.Log(LogLevel::Warning,
                          "ads: banner " + adUnitId + " created before the ad service started");
        return;
    }
    if (!IsValidAdUnitId(adUnitId)) {
        impl->context.Log(LogLevel::Error, "ads: banner ad unit " + MaskSecret(adUnitId) + " is malformed");
        return;
    }
    // Creating the same banner again only moves it: visibility, background and extra parameters
    // are kept.
    auto& banner = impl->banners[adUnitId];
    banner.state.position = position;
    impl->Load(AdFormat::Banner, adUnitId);
}

void LocalAdMediation::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                               const std::string& value) {
    if (auto* b = impl->FindBanner(adUnitId, "extra parameter")) {
        auto& params = b->state.extraParameters;
        // A repeated key replaces its value in place, so keys stay unique and keep the order in
        // which they were first set.
        for (auto& [k, v] : params)
            if (k == key) {
                v = value;
                return;
            }
        params.emplace_back(key, value);
    }
}

void LocalAdMediation::SetBannerBackgroundColor(const std::string& adUnitId, Rgba color) {
    if (auto* b = impl->FindBanner(adUnitId, "background colour")) b->state.background = color;
}

void LocalAdMediation::ShowBanner(const std::string& adUnitId) {
    auto* b = impl->FindBanner(adUnitId, "show");
    if (!b) return;
    // Set before the payment check, which ignores hidden banners. A banner that is not ready yet
    // is paid by AnswerLoads once it fills.
    b->state.visible = true;
    if (!IsReady(AdFormat::Banner, adUnitId)) impl->Load(AdFormat::Banner, adUnitId);
    impl->PayBannerIfShown(adUnitId);
}

void LocalAdMediation::HideBanner(const std::string& adUnitId) {
    if (auto* b = impl->FindBanner(adUnitId, "hide")) {
        b->state.visible = false;
        b->paidThisShow = false;
    }
}

void LocalAdMediation::Advance(double seconds) {
    // The negated comparison catches NaN as well as negative values; either one, or infinity,
    // would corrupt the countdowns. The step then still runs with 0 seconds.
    if (!(seconds >= 0.0) || std::isinf(seconds)) seconds = 0.0;
    impl->AnswerLoads(seconds);
    impl->RunScreen(seconds);
}

const TestAdScreen& LocalAdMediation::Screen() const {
    return impl->screen;
}

void LocalAdMediation::Close() {
    impl->CloseScreen();
}

void LocalAdMediation::Click() {
    if (impl->screen.onScreen) impl->EmitAd(impl->screenAd, &AdEvents::clicked);
}

std::optional<BannerState> LocalAdMediation::Banner(const std::string& adUnitId) const {
    auto it = impl->banners.find(adUnitId);
    if (it == impl->banners.end()) return std::nullopt;
    BannerState state = it->second.state;
    // Readiness lives in the slot, so it is filled into the returned copy here rather than kept up
    // to date in the banner.
    state.loaded = IsReady(AdFormat::Banner, adUnitId);
    return state;
}

AdBehaviour LocalAdMediation::Behaviour() const {
    return impl->behaviour;
}

} // namespace sdk
