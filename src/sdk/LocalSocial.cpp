/*
 * Imitates a social SDK whose start-up result comes from the settings. Initialize stores the
 * visibility handler and posts a task that sets the initialised flag, which ActivateApp needs
 * before it counts anything. Posted tasks hold the state weakly and do nothing once the object is
 * gone.
 */
#include "sdk/LocalSocial.h"

namespace sdk {

struct LocalSocial::Impl {
    Context context;
    bool initialises = true;
    bool initialized = false;
    int activations = 0;
    std::function<void(bool)> visibility;
    std::weak_ptr<Impl> self;
};

LocalSocial::LocalSocial(Context context, const SdkSettings& settings) : impl(std::make_shared<Impl>()) {
    impl->context = std::move(context);
    impl->initialises = settings.socialInitialises;
    impl->self = impl;
}

bool LocalSocial::IsInitialized() const {
    return impl->initialized;
}

void LocalSocial::Initialize(std::function<void()> onInitialized,
                             std::function<void(bool)> onVisibilityChanged) {
    // Stored at once, not in the task, so it is in place before initialisation finishes; a second
    // call replaces it.
    impl->visibility = std::move(onVisibilityChanged);
    impl->context.Post([weak = impl->self, done = std::move(onInitialized)] {
        auto s = weak.lock();
        if (!s) return;
        s->initialized = s->initialises;
        s->context.Log(s->initialized ? LogLevel::Info : LogLevel::Warning,
                       s->initialized ? "social: initialised" : "social: initialisation failed (settings)");
        // Runs after a failed initialisation too, so the caller must ask IsInitialized for the
        // outcome.
        if (done) done();
    });
}

void LocalSocial::ActivateApp() {
    if (!impl->initialized) {
        impl->context.Log(LogLevel::Warning, "social: app activation before initialisation ignored");
        return;
    }
    ++impl->activations;
    impl->context.Log(LogLevel::Info,
                      "social: app activation recorded (" + std::to_string(impl->activations) + ")");
}

void LocalSocial::SimulateVisibility(bool gameShown) {
    impl->context.Post([weak = impl->self, gameShown] {
        auto s = weak.lock();
        // The handler is looked up when the task runs, so one set after the post is still used.
        if (s && s->visibility) s->visibility(gameShown);
    });
}

int LocalSocial::Activations() const {
    return impl->activations;
}

} // namespace sdk
