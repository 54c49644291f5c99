/*
 * Brings the game up over the caller's world and steps it frame by frame. The calls build on each
 * other: AddLevelRecord before the level is loaded, then Boot, which makes the game manager, then
 * SetPlayerLevel and OpenBoard, which need that manager. RunUntil and RunFor repeat Frame a
 * bounded number of times, so a stuck game ends in an error and not in a hang.
 */
#include "game/scenario/HeadlessGame.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Resources.h"
#include "game/board/BoardFit.h"
#include "game/board/LevelData.h"
#include "game/board/Tower.h"
#include "game/core/ChangeScene.h"
#include "game/core/GameManager.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/scenes/Scenes.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

// ---- scratch folders --------------------------------------------------------------------------------------

std::unique_ptr<ScratchFolder> ScratchFolder::Make(const char* prefix, std::string& error) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X in place, so pattern must be writable and afterwards holds the
    // folder's real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a temporary folder in " + std::filesystem::temp_directory_path().string();
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(pattern));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code form does not throw when a removal fails, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
}

// ---- the game
// -----------------------------------------------------------------------------------------------

HeadlessGame::HeadlessGame(engine::World& w, HeadlessScreen screen) : world(w), render(w), input(w, render) {
    render.SetNativeScreen(screen.width, screen.height, screen.dpi);
}

HeadlessGame::~HeadlessGame() {
    // A set levelFolder_ marks that the roots were changed. This body runs before the members are
    // destroyed, so the search list no longer names the folder when it is deleted.
    if (levelFolder_) engine::Resources::SetRoots(previousRoots_);
}

bool HeadlessGame::AddLevelRecord(int level, const std::string& record, std::string& error) {
    if (!levelFolder_) {
        levelFolder_ = ScratchFolder::Make("spire-level-", error);
        if (!levelFolder_) return false;
        // Done for the first record only: saving the roots again later would take the changed list
        // for the original one. Further records share the folder.
        previousRoots_ = engine::Resources::Roots();
        auto roots = previousRoots_;
        roots.insert(roots.begin(), levelFolder_->Path());
        engine::Resources::SetRoots(roots);
    }
    const auto file = levelFolder_->Path() / (LevelResourcePath(level) + ".json");
    std::error_code ec;
    // The result is not looked at, since the write that follows fails without the folder and fills
    // error.
    std::filesystem::create_directories(file.parent_path(), ec);
    return engine::WriteFileAtomically(file, record, &error);
}

std::vector<std::string> HeadlessGame::BoardFitFaults() {
    const Tower* tower = board();
    // A missing board is itself a fault, as an empty list would read as everything showing.
    if (!tower) return {"no board is shown"};
    return BoardFit::Faults(world, render, *tower);
}

bool HeadlessGame::Boot(std::string& error, const CreativeOptions& creative) {
    RegisterGameScenes(world, BuildBoard, creative);
    world.scenes().LoadSceneNow(kBootScene);
    if (!GameManager::instance()) {
        error = "the boot scene made no game manager";
        return false;
    }
    return true;
}

void HeadlessGame::SetPlayerLevel(int level) {
    GameManager* manager = GameManager::instance();
    PlayerData::Values values = manager->playerData.GetValues();
    values.currentLevelId = level;
    manager->ReplaceRecord(PlayerData(values));
}

bool HeadlessGame::OpenBoard(float maxHomeSeconds, float maxBoardSeconds, std::string& error) {
    if (!RunUntil([&] { return world.scenes().ActiveSceneIndex() == kHomeScene && !InputBlocked(); },
                  maxHomeSeconds)) {
        error = "the home screen never opened";
        return false;
    }
    GameManager::instance()->changeScene->Change(kGameScene);
    // The rise of a board takes longer the more blocks it has; the bound follows the board laid out.
    auto laidOut = [&] {
        const Tower* t = board();
        return world.scenes().ActiveSceneIndex() == kGameScene && t && !t->slots.empty();
    };
    // board() is not null here, as laidOut has just held. With maxBoardSeconds 60 and a rise of 8
    // s the wait below gets 68 s; if nothing was laid out the rise counts as 0 and the same wait
    // reports the failure.
    const float riseSeconds =
        RunUntil(laidOut, maxBoardSeconds) ? BoardGeometry::ReadySeconds(board()->slots.size()) : 0.0f;
    if (!RunUntil([&] { return BoardReady(); }, maxBoardSeconds + riseSeconds)) {
        error = "level " + std::to_string(GameManager::instance()->playerData.CurrentLevelId()) +
                " never became playable";
        return false;
    }
    return true;
}

Tower* HeadlessGame::board() const {
    return Tower::instance();
}

bool HeadlessGame::BoardReady() const {
    const Tower* t = board();
    return world.scenes().ActiveSceneIndex() == kGameScene && t && !t->finished && !t->locked &&
           !InputBlocked();
}

bool HeadlessGame::InputBlocked() const {
    const GameManager* manager = GameManager::instance();
    const ChangeScene* overlay = manager ? manager->changeScene.get() : nullptr;
    // No manager or no overlay counts as not blocked.
    return overlay && overlay->InputBlocked();
}

void HeadlessGame::Frame() {
    world.Frame(kFrame);
}

bool HeadlessGame::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    // 20 s make 1200 frames. done() is asked before each frame and once after the last, so a
    // condition that already holds runs no frame and a limit of 0 still gets one check.
    const int limit = static_cast<int>(std::lround(maxSeconds / kFrame));
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

void HeadlessGame::RunFor(float seconds) {
    // Half a second is 30 frames; 0.008 s is 0.48 of a frame and rounds to none.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i)
        Frame();
}
