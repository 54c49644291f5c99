#include "game/scenes/CreativeTools.h"

#include "game/board/ChangeLevel.h"
#include "game/board/LevelEditor.h"
#include "game/board/LevelFileReload.h"
#include "game/board/Tower.h"
#include "game/board/UIOnOff.h"
#include "game/scenes/SceneKit.h"

namespace {
/// Above every panel of the game, so a broken level file is seen even with the interface hidden.
constexpr int kCreativeSortingOrder = 800;
const engine::Color kFault{1.0f, 0.42f, 0.36f, 1};
} // namespace

void AddCreativeTools(engine::World& world, Tower& tower, const CreativeOptions& options,
                      const std::vector<engine::Canvas*>& interfaceCanvases) {
    engine::Node* editorNode = world.CreateNode("LevelEditor");
    auto* editor = editorNode->AddComponent<LevelEditor>();
    editor->tower = &tower;
    editor->levelFile = options.levelFile;
    if (options.levelFile) {
        engine::Canvas* canvas = scenekit::MakeCanvas(world, "CreativeCanvas", kCreativeSortingOrder);
        engine::Node* box = scenekit::MakeElement(world, "LevelFileMessage", canvas->node(), {0.5f, 0},
                                                  {0, 260}, {1000, 300});
        scenekit::AddImage(box, "", engine::Color{0, 0, 0, 0.7f}, false);
        engine::Node* textNode = scenekit::MakeStretched(world, "Text", box);
        auto* text = textNode->AddComponent<engine::Text>();
        text->fontSize = 34;
        text->color = kFault;
        box->SetActive(false);
        auto* reload = editorNode->AddComponent<LevelFileReload>();
        reload->editor = editor;
        reload->message = text;
        // The message box shows and hides with its text.
        reload->messageBox = box;
    } else {
        // Nobody presses the editor's load button in a running game: the player's level goes on the board
        // as the run starts, and the switcher moves on from there.
        editor->loadOnStart = true;
    }

    world.CreateNode(KIVO::ChangeLevel::kObjectName)->AddComponent<KIVO::ChangeLevel>();
    auto* switcher = world.CreateNode(KIVO::UIOnOff::kObjectName)->AddComponent<KIVO::UIOnOff>();
    for (engine::Canvas* canvas : interfaceCanvases)
        if (canvas) switcher->canvases.emplace_back(canvas);
}
