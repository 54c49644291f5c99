/*
 * Keeps a file-level pointer to the current hub, which the constructor takes over and the
 * destructor hands back to the hub before it. Start gathers settings and seed; the constructor
 * then builds the local services from a context of queue, logger, data directory and clock, hooks
 * their advance into the world's input stage and starts attribution. The hook and the default
 * queue belong to the world, so the hub has to be destroyed first.
 */
#include "game/services/ServiceHub.h"

#include "engine/app/LaunchOptions.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/scene/World.h"

#include <random>

namespace {

ServiceHub* gCurrent = nullptr;

sdk::Logger EngineLogger() {
    return [](int level, std::string_view message) {
        switch (level) {
        case static_cast<int>(sdk::LogLevel::Error):
            engine::Log::Error(message);
            break;
        case static_cast<int>(sdk::LogLevel::Warning):
            engine::Log::Warning(message);
            break;
        default:
            engine::Log::Info(message);
            break;
        }
    };
}

// A behaviour already chosen in the settings wins; `headless` only fills the gap.
sdk::SdkSettings WithBehaviour(sdk::SdkSettings settings, bool headless) {
    // A window shows the test advertisement to a person; a headless run has nobody to close it.
    if (!settings.adBehaviour)
        settings.adBehaviour = headless ? sdk::AdBehaviour::Complete : sdk::AdBehaviour::Interactive;
    return settings;
}

} // namespace

// Runs in the constructor's initialiser list while `local_` is still unbuilt, so it works from its
// arguments alone.
sdk::Context ServiceHub::MakeContext(engine::World& world, const Options& options) {
    sdk::Context context;
    if (options.mainThread) {
        context.mainThread = options.mainThread;
    } else {
        // The queue lives as long as the world, which outlives the hub and every stand-in's worker.
        context.mainThread = [queue = &world.mainThread()](sdk::Task task) { queue->Post(std::move(task)); };
    }
    context.logger = EngineLogger();
    context.dataDirectory = engine::DataDirectory::Path();
    context.clock = options.clock;
    return context;
}

ServiceHub::ServiceHub(engine::World& world, sdk::SdkSettings settings, const Options& options)
    : world_(world), local_(MakeContext(world, options), WithBehaviour(std::move(settings), options.headless),
                            options.seed) {
    previous_ = gCurrent;
    gCurrent = this;
    // The stand-ins run on real time: an advertisement counts down while the game is paused.
    hook_ = world_.AddStageHook(engine::FrameStage::Input,
                                [this] { local_.Advance(world_.clock().UnscaledDeltaTime()); });
    local_.attribution.Start(local_.settings.attributionDevKey, local_.settings.attributionAppId);
}

ServiceHub::~ServiceHub() {
    // The hook's lambda captures `this`, so it has to go before the services it advances are
    // destroyed.
    world_.RemoveStageHook(hook_);
    if (gCurrent == this) gCurrent = previous_;
}

ServiceHub* ServiceHub::Current() {
    return gCurrent;
}

std::unique_ptr<ServiceHub> ServiceHub::Start(engine::World& world, const engine::LaunchOptions& launch) {
    sdk::SdkSettings settings =
        sdk::LoadSdkSettings(engine::DataDirectory::Path(), launch.sdkConfig, EngineLogger());
    Options options;
    options.headless = launch.headless;
    if (launch.seed) {
        // Folds the upper half of the seed into the lower 32 bits so that both count: 0x100000003
        // gives 3 ^ 1 = 2, while a seed below 2^32 stays as it is.
        options.seed = static_cast<std::uint32_t>(*launch.seed ^ (*launch.seed >> 32));
    } else {
        options.seed = std::random_device{}();
    }
    return std::make_unique<ServiceHub>(world, std::move(settings), std::move(options));
}
