// The game: a portrait window (or a headless run for tests and tools) around the game's scenes.
#include "engine/app/App.h"
#include "engine/app/LaunchOptions.h"
#include "engine/input/Button.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/World.h"

#if __has_include("game/scenes/Scenes.h")
#include "game/scenes/Scenes.h"
#define SPIRE_HAS_GAME_SCENES 1
#endif

#include <cstdio>
#include <string>
#include <vector>

namespace {

#ifndef SPIRE_HAS_GAME_SCENES
// Until the game's own scenes are in, scene 0 is a small stand-in that shows the window, the pictures,
// the Chinese text and the pointer path working: its button plays a burst of sparks.
void RegisterStandInScenes(engine::World& world) {
    world.scenes().RegisterBuilder(0, [](engine::World& w) {
        engine::Node* cam = w.CreateNode("Main Camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>();

        engine::Node* ground = w.CreateNode("Ground");
        ground->SetLocalPosition({0, -6, 0});
        ground->SetLocalScale({10, 1, 1});
        auto* g = ground->AddComponent<engine::SpriteRenderer>();
        g->SetSprite("ui/white");
        g->color = engine::Color::FromBytes(92, 64, 40);

        engine::Node* sparks = w.CreateNode("Sparks");
        auto* burst = sparks->AddComponent<engine::ParticleBurst>();
        burst->SetPicture("ui/circle");
        burst->color = engine::Color::FromBytes(255, 214, 90);
        burst->count = 40;

        engine::Node* label = w.CreateNode("LevelLabel");
        label->SetLocalPosition({0, 4, 0});
        auto* t = label->AddComponent<engine::TextMesh>();
        t->text = "关卡 1";
        t->fontSize = 90;

        engine::Node* canvasNode = w.CreateNode("Canvas");
        canvasNode->AddComponent<engine::RectTransform>();
        canvasNode->AddComponent<engine::Canvas>();
        engine::Node* button = w.CreateNode("PlayButton", canvasNode);
        auto* rt = button->AddComponent<engine::RectTransform>();
        rt->SetAnchor({0.5f, 0});
        rt->pivot = {0.5f, 0};
        button->SetLocalPosition({0, 300, 0});
        auto* image = button->AddComponent<engine::Image>();
        image->SetSprite("ui/button");
        image->SetNativeSize();
        auto* b = button->AddComponent<engine::Button>();
        engine::Handle<engine::ParticleBurst> target(burst);
        b->onClick.Add([target] {
            if (target) target->Play();
        });
        engine::Node* caption = w.CreateNode("Caption", button);
        caption->AddComponent<engine::RectTransform>()->Stretch();
        auto* ct = caption->AddComponent<engine::Text>();
        ct->text = "开始";
        ct->fontSize = 64;
    });
}
#endif

void RegisterScenes(engine::World& world) {
#ifdef SPIRE_HAS_GAME_SCENES
    RegisterGameScenes(world);
#else
    RegisterStandInScenes(world);
#endif
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::LaunchOptions options;
    std::string error;
    if (!engine::ParseLaunchOptions(args, options, error)) {
        std::fprintf(stderr, "spire: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::LaunchOptionsUsage("spire").c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("spire %s\n", SPIRE_VERSION);
        return 0;
    }
    auto app = engine::App::Create(options, RegisterScenes, error);
    if (!app) {
        engine::Log::Error(error);
        return 1;
    }
    return app->Run();
}
