#include "engine/app/App.h"

#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/render/GameWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/render/Text.h"
#include "engine/scene/World.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>

namespace engine {
namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;

// In a browser page the browser paces the frames, and a wait would block the page itself.
#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

std::string KeyName(SDL_Keycode key) {
    // The phone's back button is the game's escape key.
    if (key == SDLK_AC_BACK) return "escape";
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

Node* FindActive(Node* node, const std::string& name) {
    if (!node->ActiveInHierarchy()) return nullptr;
    if (node->Name() == name) return node;
    for (Node* child : node->Children())
        if (Node* found = FindActive(child, name)) return found;
    return nullptr;
}

Node* FindActiveNode(World& world, const std::string& name) {
    if (name.find('/') != std::string::npos) {
        Node* n = world.FindNode(name);
        return n && n->ActiveInHierarchy() ? n : nullptr;
    }
    for (Node* root : world.Roots())
        if (Node* found = FindActive(root, name)) return found;
    return nullptr;
}

// A phone's screen is about 2.6 inches wide, so an emulated screen gets the density a phone of that
// width in pixels would have (1080 wide: about 415 dpi).
float PhoneDpi(int widthPixels) {
    return static_cast<float>(widthPixels) / 2.6f;
}

#ifdef __EMSCRIPTEN__
App* pageApp = nullptr; // the app the page's hooks read
#endif

} // namespace

#ifdef __EMSCRIPTEN__
// Hooks the page's script calls (web/index.html wraps them): what the browser test reads of the game.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* spire_describe_node(const char* name) {
    static std::string answer;
    answer = pageApp ? pageApp->DescribeNode(name ? name : "") : "{}";
    return answer.c_str();
}
}
#endif

App::App() = default;

App::~App() {
    script_.reset();
    software_.reset();
    input_.reset();
    render_.reset();
    companion_.reset();
    world_.reset(); // components go before the sound and the window they may still use
    audio_.reset();
    window_.reset();
    if (sdlStarted_) {
        IMG_Quit();
        SDL_Quit();
    }
}

std::unique_ptr<App> App::Create(const LaunchOptions& options, const SceneRegistrar& registerScenes,
                                 std::string& error, const CompanionMaker& makeCompanion) {
    std::unique_ptr<App> app(new App());
    app->options_ = options;

    if (!DataDirectory::Use(DataDirectory::Resolve(options.dataDir), &error)) return nullptr;
    if (!Log::UseDataDirectory()) Log::Warning("cannot write spire.log in " + DataDirectory::Path().string());
    DataDirectory::RemoveInterruptedWrites();

    std::optional<Script> script;
    if (options.script) {
        script = LoadScript(*options.script, error);
        if (!script) return nullptr;
    }
    if (options.headless && !options.script && !options.frames) {
        error = "--headless needs --script FILE or --frames N to know when to stop";
        return nullptr;
    }

    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    Uint32 systems = options.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return nullptr;
    }
    app->sdlStarted_ = true;
    IMG_Init(IMG_INIT_PNG);

    int nativeW = 1080, nativeH = 1920;
    float dpi = PhoneDpi(nativeW);
    if (options.screen) {
        nativeW = options.screen->width;
        nativeH = options.screen->height;
        dpi = PhoneDpi(nativeW);
    }
    if (!options.headless) {
        GameWindow::Config wc;
        if (options.screen) {
            wc.screenWidth = options.screen->width;
            wc.screenHeight = options.screen->height;
        }
        app->window_ = GameWindow::Open(wc, error);
        if (!app->window_) return nullptr;
        // White at once, as the start-up screen begins, while fonts and the first scene load.
        app->window_->Present({255, 255, 255, 255});
        if (!options.screen) {
            nativeW = app->window_->StartPixelWidth();
            nativeH = app->window_->StartPixelHeight();
            dpi = app->window_->Dpi();
        }
    }

    World::Options wo;
    wo.fixedStep = options.headless ? kHeadlessStep : 0;
    // A player's frame never waits for the disk; headless runs keep the plain write-at-once order.
    wo.backgroundSaves = !options.headless;
    wo.seed = options.seed ? *options.seed : std::random_device{}();
    app->world_ = std::make_unique<World>(wo);
    if (options.now) app->world_->wallClock().StartAt(ToTimePoint(*options.now));
    app->render_ = std::make_unique<RenderSystem>(*app->world_);
    app->render_->SetNativeScreen(nativeW, nativeH, dpi);
    if (!app->render_->fonts().Open(error)) return nullptr;
    app->input_ = std::make_unique<Input>(*app->world_, *app->render_);
    app->audio_ = std::make_unique<AudioDevice>(!options.headless);

    if (makeCompanion) app->companion_ = makeCompanion(*app->world_);
    if (registerScenes) registerScenes(*app->world_);
    if (!app->world_->scenes().HasScene(0)) {
        error = "no scene 0 is registered: nothing to start";
        return nullptr;
    }
    app->world_->scenes().LoadSceneNow(0);
    if (script)
        app->script_ = std::make_unique<ScriptRunner>(std::move(*script), static_cast<ScriptHost&>(*app));
    app->lastCounter_ = SDL_GetPerformanceCounter();
    return app;
}

int App::Run() {
#ifdef __EMSCRIPTEN__
    if (window_) {
        pageApp = this;
        // In a page the browser owns the loop: it calls one pass per display frame (none while the page
        // is hidden). The call never returns; the app lives on with the page.
        emscripten_set_main_loop_arg([](void* app) { static_cast<App*>(app)->BrowserFrame(); }, this, 0,
                                     true);
        return 0;
    }
#endif
    while (Step())
        if (paused_) SDL_WaitEventTimeout(nullptr, 250); // in the background: sleep until something happens
    return scriptError_.empty() ? 0 : 1;
}

void App::BrowserFrame() {
#ifdef __EMSCRIPTEN__
    // A display faster than the game's frame rate (120 Hz phones) gets every other call skipped; the
    // next pass measures the whole time since the last frame it ran.
    int fps = world_->clock().TargetFrameRate();
    if (fps > 0 && !paused_) {
        double since = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        if (since < 0.75 / fps) return;
    }
    if (!Step()) emscripten_cancel_main_loop();
#endif
}

bool App::Step() {
    if (quit_) return false;
    if (window_) {
        HandleEvents();
        if (quit_) return false;
        if (paused_) return true;
    }
    if (script_) {
        script_->BeforeFrame();
        if (script_->Failed()) {
            scriptError_ = script_->Error();
            Log::Error(scriptError_);
            return false;
        }
        if (script_->QuitRequested()) return false;
    }

    std::uint64_t now = SDL_GetPerformanceCounter();
    float measured = static_cast<float>(static_cast<double>(now - lastCounter_) /
                                        static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter_ = now;
    if (audio_) audio_->Poll();
    world_->Frame(window_ ? measured : kHeadlessStep);
    ++frames_;
    if (window_) Present(true);

    if (script_) {
        script_->AfterFrame(world_->clock().UnscaledDeltaTime());
        if (script_->Failed()) {
            scriptError_ = script_->Error();
            Log::Error(scriptError_);
            return false;
        }
        if (script_->QuitRequested()) return false;
        if (script_->Finished() && !window_) return false;
    }
    if (options_.frames && frames_ >= *options_.frames) return false;

    if (window_ && !kBrowser) {
        // The display's vertical sync paces most frames; cap faster displays at the game's frame rate.
        int fps = world_->clock().TargetFrameRate();
        if (fps > 0) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
            double frame = 1.0 / fps;
            if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
        }
    }
    return true;
}

void App::Present(bool drawFrame) {
    std::string error;
    if (drawFrame) {
        if (!window_->BeginFrame(render_->Width(), render_->Height(), error)) {
            Log::Error(error);
            quit_ = true;
            return;
        }
        render_->Render(window_->Device());
    }
    const Color& c = render_->clearColor;
    window_->Present({static_cast<unsigned char>(c.r * 255), static_cast<unsigned char>(c.g * 255),
                      static_cast<unsigned char>(c.b * 255), 255});
    if (drawFrame && !firstFrameReported_) {
        firstFrameReported_ = true;
        ReportFirstFrame();
    }
}

void App::ReportFirstFrame() {
    // Start-up measurements (bench/render.cpp) read when the first frame of the game reached the screen,
    // on the steady clock they started their own timing on.
    const char* file = std::getenv("SPIRE_FIRST_FRAME_FILE");
    if (!file || !*file) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    if (std::FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%lld\n", static_cast<long long>(ns));
        std::fclose(out);
    }
}

void App::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // A phone may end a process in the background without a word: what was saved is on disk first.
        world_->saves().Flush();
        input_->CancelPointers();
        if (audio_) audio_->Pause();
    } else {
        if (audio_) audio_->Resume();
        // The time away is not game time: the next frame is an ordinary one.
        lastCounter_ = SDL_GetPerformanceCounter();
    }
    onPause.Invoke(paused);
}

void App::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_TERMINATING:
        case SDL_APP_LOWMEMORY:
            // The system may stop or end the process before the next frame.
            world_->saves().Flush();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focusLost_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focusLost_ = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: // a browser page sent to the background, or its tab switched away
                minimised_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised_ = false;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                if (paused_) Present(false);
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            // In a page the browser keeps its own full-screen key.
            if (e.key.keysym.sym == SDLK_F11 && !kBrowser) window_->ToggleFullScreen();
            input_->KeyDown(KeyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            input_->KeyUp(KeyName(e.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; they are read as fingers below.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input_->PointerDown(
                0, window_->WindowToRender(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                false);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input_->PointerMove(
                0, window_->WindowToRender(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input_->PointerUp(
                0, window_->WindowToRender(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it =
                std::find(fingers_.begin(), fingers_.end(), static_cast<std::int64_t>(e.tfinger.fingerId));
            if (it == fingers_.end()) {
                if (e.type != SDL_FINGERDOWN) break;
                it = std::find(fingers_.begin(), fingers_.end(), -1);
                if (it == fingers_.end()) it = fingers_.insert(fingers_.end(), -1);
                *it = e.tfinger.fingerId;
            }
            int id = static_cast<int>(it - fingers_.begin()) + 1;
            int winW = 0, winH = 0;
            SDL_GetWindowSize(SDL_GetWindowFromID(e.tfinger.windowID), &winW, &winH);
            Vec2 p = window_->WindowToRender(e.tfinger.x * static_cast<float>(winW),
                                             e.tfinger.y * static_cast<float>(winH));
            if (e.type == SDL_FINGERDOWN)
                input_->PointerDown(id, p, true);
            else if (e.type == SDL_FINGERMOTION)
                input_->PointerMove(id, p);
            else {
                input_->PointerUp(id, p);
                *it = -1;
            }
            break;
        }
        default:
            break;
        }
    }
    // Decided once the queue is read, so a window that hides and shows again in one go (SDL does that when
    // it remakes the window for its renderer) does not pause at all. A maker's run plays on while another
    // window has the focus: the level file is edited there and the board beside it shows each saved change.
    SetPaused((focusLost_ && !options_.creative) || minimised_);
}

// ---- script host ------------------------------------------------------------------------------------------

void App::Press(Vec2 p) {
    input_->PointerDown(1, p, true);
}
void App::Move(Vec2 p) {
    input_->PointerMove(1, p);
}
void App::Release(Vec2 p) {
    input_->PointerUp(1, p);
}
void App::Key(const std::string& name, bool down) {
    if (down)
        input_->KeyDown(name);
    else
        input_->KeyUp(name);
}

std::optional<Vec2> App::NodeCentre(const std::string& name) {
    Node* node = FindActiveNode(*world_, name);
    if (!node) return std::nullopt;
    return render_->ScreenCentreOf(node);
}

std::string App::DescribeNode(const std::string& name) {
    nlohmann::json out{{"scene", SceneIndex()}, {"frames", frames_}, {"paused", paused_}};
    Node* node = FindActiveNode(*world_, name);
    out["found"] = node != nullptr;
    if (!node) return out.dump();
    if (auto centre = render_->ScreenCentreOf(node)) {
        Vec2 p = window_ ? window_->RenderToWindow(*centre) : *centre;
        out["x"] = p.x;
        out["y"] = p.y;
    }
    if (auto* text = node->GetComponent<Text>())
        out["text"] = text->text;
    else if (auto* mesh = node->GetComponent<TextMesh>())
        out["text"] = mesh->text;
    return out.dump();
}

bool App::NodeExists(const std::string& name) {
    return FindActiveNode(*world_, name) != nullptr;
}

int App::SceneIndex() {
    return world_->scenes().ActiveSceneIndex();
}

SoftwareTarget* App::DrawHeadless(std::string& error) {
    if (!software_) software_ = std::make_unique<SoftwareTarget>();
    if (!software_->Resize(render_->Width(), render_->Height(), error)) return nullptr;
    render_->Render(*software_->Device());
    return software_.get();
}

bool App::Screenshot(const std::filesystem::path& path, std::string& error) {
    if (window_) {
        SDL_Surface* frame = window_->ReadFrame();
        if (!frame) {
            error = std::string("cannot read the frame back: ") + SDL_GetError();
            return false;
        }
        bool ok = SaveSurfacePng(frame, path, error);
        SDL_FreeSurface(frame);
        return ok;
    }
    SoftwareTarget* target = DrawHeadless(error);
    return target && target->SavePng(path, error);
}

} // namespace engine
