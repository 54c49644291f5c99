/*
 * Plays the game from commands: Start boots it to a playable board, then Run carries out a wait, a
 * drag or a state report. Drags go in as pointer events through the game's own input, with frames
 * run in between, so the block can refuse them as it would a finger's. Boot sets up data folder,
 * world, game and services in that order, and the destructor takes the last three down in reverse.
 * Failures come back as false with a message in error. pointer_ keeps the pointer's place from one
 * movement to the next.
 */
#include "game/scenario/Scenario.h"

#include "game/scenario/HeadlessGame.h"
#include "game/scenario/ScenarioEvents.h"

#include "engine/app/LaunchOptions.h"
#include "engine/input/Button.h"
#include "engine/input/Input.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/scene/World.h"
#include "game/board/BoardFit.h"
#include "game/board/BoardGeometry.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/board/Tutorial.h"
#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"
#include "game/core/GameManager.h"
#include "game/services/ServiceHub.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <sstream>
#include <system_error>

namespace {

constexpr float kFrame = HeadlessGame::kFrame;
// Generous bounds on what a healthy game needs: boot and home take under 3 s, a level's rise the board's
// own rise time and a few seconds more, a turn a few seconds per target. Beyond them the game is stuck and
// the scenario says so.
constexpr float kMaxBootSeconds = 20;
constexpr float kMaxReadySeconds = 60;
constexpr float kMaxTurnSeconds = 300;
constexpr float kMaxPausedSeconds = 30;
// A drawn height this close to the asked one counts as reached (the release rounds to the nearest).
constexpr float kHeightTolerance = 0.05f;

} // namespace

// ---- start ------------------------------------------------------------------------------------------------

Scenario::Scenario() : events_(std::make_unique<Events>()) {}

Scenario::~Scenario() {
    // Services and game both work on the world, so it goes last. Resetting game_ also puts the
    // asset folders back.
    hub_.reset();
    game_.reset();
    world_.reset();
    if (dataFolder_) {
        // Needed only when Boot made its own data folder. The log lets go of its file and the old
        // data directory returns first; dataFolder_ is a member, so it is destroyed after this
        // body and removes the folder then.
        engine::SetFlushToDisk(true);
        engine::Log::SetFile({});
        if (!previousDataDir_.empty()) engine::DataDirectory::Use(previousDataDir_);
    }
}

std::unique_ptr<Scenario> Scenario::Start(const ScenarioOptions& options, std::string& error) {
    std::unique_ptr<Scenario> scenario(new Scenario());
    // A failed Boot drops the half-built scenario, whose destructor takes down what exists so far.
    if (!scenario->Boot(options, error)) return nullptr;
    return scenario;
}

bool Scenario::Boot(const ScenarioOptions& options, std::string& error) {
    // The level and its record are checked before anything global is touched, so a bad option
    // fails with no data folder or world made.
    if (options.level && *options.level < 0) {
        error = "level " + std::to_string(*options.level) + ": level numbers start at 0";
        return false;
    }
    std::optional<std::string> levelText;
    if (options.levelFile) {
        std::string why;
        levelText = engine::ReadTextFile(*options.levelFile, &why, base::kLevelBytes);
        if (!levelText) {
            error = "level record " + options.levelFile->string() + ": cannot be read: " + why;
            return false;
        }
        // Parsed only to check it; the text itself is what AddLevelRecord writes later.
        if (!ParseLevelData(*levelText, options.levelFile->string(), &error)) return false;
    } else if (options.level && !LevelRecordExists(*options.level)) {
        error = "level " + std::to_string(*options.level) + ": no playable record " +
                LevelResourcePath(*options.level) + ".json in the assets";
        return false;
    }

    previousDataDir_ = engine::DataDirectory::Path();
    std::filesystem::path dataDir;
    if (options.dataDir) {
        // A given directory is used with whatever it holds; without one the run gets an empty
        // folder, so no earlier save affects it.
        dataDir = *options.dataDir;
    } else {
        dataFolder_ = ScratchFolder::Make("spire-sim-data-", error);
        if (!dataFolder_) return false;
        dataDir = dataFolder_->Path();
        // The folder is removed at the end: its saves need not wait for the disk.
        engine::SetFlushToDisk(false);
    }
    // The directory comes first: the log file and the cleanup after it both work in it, and
    // HeadlessGame expects it to be in use.
    if (!engine::DataDirectory::Use(dataDir, &error)) return false;
    engine::Log::UseDataDirectory();
    engine::DataDirectory::RemoveInterruptedWrites();

    world_ = std::make_unique<engine::World>(engine::World::Options{kFrame, options.seed, {}});
    game_ =
        std::make_unique<HeadlessGame>(*world_, HeadlessScreen{BoardFit::kScreenWidth, options.screenHeight});
    std::optional<int> level = options.level;
    if (levelText) {
        // The record joins the assets under the level number it plays as, in a folder searched first.
        if (!level) level = kScenarioLevelFileNumber;
        if (!game_->AddLevelRecord(*level, *levelText, error)) return false;
    }

    engine::LaunchOptions launch;
    launch.headless = true;
    launch.seed = options.seed;
    // The services start before the boot scene, so calls made while booting already reach the
    // listeners set below.
    hub_ = ServiceHub::Start(*world_, launch);
    // The lines logged while the services started come first; every later call arrives in order.
    for (const auto& line : hub_->Local().analytics.Lines())
        events_->Add("analytics", line);
    for (const auto& line : hub_->Local().attribution.Lines())
        events_->Add("attribution", line);
    // The listeners keep this bare pointer. It stays valid for them because the destructor resets
    // hub_ while events_, a member, still exists.
    Events* events = events_.get();
    hub_->Local().analytics.SetListener(
        [events](const std::string& line) { events->Add("analytics", line); });
    hub_->Local().attribution.SetListener(
        [events](const std::string& line) { events->Add("attribution", line); });

    if (!game_->Boot(error)) return false;
    // Only after Boot is there a game manager to hold the level; with no level chosen the player's
    // record decides.
    if (level) game_->SetPlayerLevel(*level);
    const int playerLevel = GameManager::instance()->playerData.CurrentLevelId();
    // Tested on the level really in the record, since without options.level or a level file
    // nothing has checked it yet.
    if (!LevelRecordExists(playerLevel)) {
        error = "the player's level " + std::to_string(playerLevel) + " has no record (" +
                LevelResourcePath(playerLevel) + ".json): every level is cleared";
        return false;
    }
    // Set before OpenBoard, which changes to the game scene where the rise plays.
    GameManager::instance()->instantRise = options.instantRise;
    return game_->OpenBoard(kMaxBootSeconds, kMaxReadySeconds, error);
}

// ---- running
// ------------------------------------------------------------------------------------------------

Tower* Scenario::tower() const {
    return game_->board();
}

void Scenario::Frame() {
    game_->Frame();
}

bool Scenario::SavePicture(const std::filesystem::path& path, std::string& error) {
    engine::SoftwareTarget target;
    // Drawn at the game's own size into a target made for this picture. No frame is run, so the
    // game's time does not move on.
    if (!target.Resize(game_->render.Width(), game_->render.Height(), error)) return false;
    game_->render.Render(*target.Device());
    return target.SavePng(path, error);
}

std::vector<std::string> Scenario::FitFaults() {
    return game_->BoardFitFaults();
}

void Scenario::Wait(float seconds) {
    game_->RunFor(seconds);
}

// A point of the block's picture where a press reaches the block (directly or through what stands in it):
// the centre when nothing covers it, else the nearest uncovered point of a small grid around it.
std::optional<engine::Vec2> Scenario::PressPoint(Slot* s) {
    auto centre = game_->render.ScreenCentreOf(s->spriteRenderer->node());
    if (!centre) return std::nullopt;
    auto reaches = [&](engine::Vec2 at) {
        const engine::Node* handler = game_->render.HitTest(at).handler;
        return handler && (handler == s->node() || (s->currentObj && handler == s->currentObj->node()) ||
                           (s->trap && handler == s->trap->node()));
    };
    std::vector<engine::Vec2> offsets;
    // Nine by nine offsets, 20 pixels apart, reach 80 pixels each way. Sorted by squared distance
    // the centre comes first, then the four points at 20 pixels. The stable sort keeps equal
    // distances in row order, so the point tried first does not depend on the sort.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const engine::Vec2 offset{static_cast<float>(dx) * 20.0f, static_cast<float>(dy) * 20.0f};
            offsets.push_back(offset);
        }
    std::stable_sort(offsets.begin(), offsets.end(), [](engine::Vec2 a, engine::Vec2 b) {
        return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
    });
    for (engine::Vec2 o : offsets) {
        const engine::Vec2 at{centre->x + o.x, centre->y + o.y};
        if (reaches(at)) return at;
    }
    return std::nullopt;
}

bool Scenario::MoveBlockTo(Slot* s, float height, std::string& error) {
    const GameManager* manager = GameManager::instance();
    const engine::Camera* camera = engine::Camera::Main(world_.get());
    // Pointer pixels per height step: the drag maps the pointer's world height through the screen ratios.
    const float pixelsPerStep = tower()->unitHeight / 100 * manager->scaleRatio / manager->heightRatio *
                                camera->PixelsPerUnit(game_->render.Height());
    // A finger moves a quarter of a step per frame at most, so every height on the way is crossed in turn.
    const float stride = pixelsPerStep / 4;
    // Spreads a move over frames. With pixelsPerStep 4 the stride is 1 pixel, so raising a block
    // by 30 steps takes the pointer 120 pixels in 120 frames, 2 s of game time. Each position is
    // computed from the starting one, so rounding does not add up on the way to y.
    auto moveTo = [&](float y) {
        const float distance = y - pointer_.y;
        int frames = std::max(1, static_cast<int>(std::ceil(std::abs(distance) / stride)));
        // The first movement only starts the drag; the block is drawn from the next one on.
        if (!s->draging && distance != 0) frames = std::max(frames, 2);
        const float from = pointer_.y;
        for (int k = 1; k <= frames; ++k) {
            pointer_.y = from + distance * static_cast<float>(k) / static_cast<float>(frames);
            game_->input.PointerMove(0, pointer_);
            Frame();
        }
    };
    if (std::abs(s->dragYId - height) <= kHeightTolerance) return true;
    // Screen y grows downwards, so a higher block needs a smaller y.
    moveTo(pointer_.y - (height - s->dragYId) * pixelsPerStep);
    // What the first move missed is corrected from the height really drawn: at 48 for an asked 50
    // the pointer goes up by two more steps. Three tries bound this for a block that cannot get
    // there.
    for (int attempt = 0; attempt < 3 && std::abs(s->dragYId - height) > kHeightTolerance; ++attempt)
        moveTo(pointer_.y + (s->dragYId - height) * pixelsPerStep);
    if (std::abs(s->dragYId - height) > kHeightTolerance) {
        std::ostringstream why;
        why << "the block could not be drawn at height " << height << " (it is drawn at " << s->dragYId
            << ")";
        error = why.str();
        return false;
    }
    return true;
}

void Scenario::Tap(engine::Vec2 at) {
    pointer_ = at;
    // Press and release each get a frame of their own, so the game handles the one before the
    // other arrives.
    game_->input.PointerDown(0, at, true);
    Frame();
    game_->input.PointerUp(0, at);
    Frame();
}

bool Scenario::PressOkWhenPaused() {
    const Tutorial* guide = tower() ? tower()->tutorial.get() : nullptr;
    const engine::Button* button = guide ? guide->okBtn.get() : nullptr;
    engine::Node* ok = button ? button->node() : nullptr;
    if (!ok || !ok->ActiveInHierarchy()) return false;
    auto centre = game_->render.ScreenCentreOf(ok);
    if (!centre) return false;
    // The button must really take a touch at its centre. While something covers it the answer is
    // false and the caller runs another frame. The handler may also be a child or a parent of the
    // button's node.
    const engine::Node* handler = game_->render.HitTest(*centre).handler;
    if (!handler || (handler != ok && !handler->IsChildOf(ok) && !ok->IsChildOf(handler))) return false;
    Tap(*centre);
    return true;
}

bool Scenario::FinishTurn(std::string& error) {
    // At 1/60 s a frame the bounds are 18000 frames for the turn and 1800 for a pause. They count
    // frames because these go on while the time scale is 0.
    const int limit = static_cast<int>(std::lround(kMaxTurnSeconds / kFrame));
    const int pausedLimit = static_cast<int>(std::lround(kMaxPausedSeconds / kFrame));
    int paused = 0;
    for (int i = 0; i < limit; ++i) {
        const Tower* t = tower();
        // The turn is over when the board unlocks, the level ends or the board is gone. The board
        // is asked for anew in each round, since it is null outside the game scene.
        if (!t || t->finished || !t->locked) return true;
        if (world_->clock().TimeScale() == 0) {
            // The game stopped its clock for an explanation: go on with its button once it shows.
            if (PressOkWhenPaused()) {
                paused = 0;
                continue;
            }
            // Counts the paused frames since the button was last pressed, so a second explanation
            // in the same turn gets the full bound again.
            if (++paused > pausedLimit) {
                error = "the game stays paused and shows no button to go on";
                return false;
            }
        }
        Frame();
    }
    error = "the turn did not end within " + std::to_string(static_cast<int>(kMaxTurnSeconds)) + " s";
    return false;
}

// The checks up to PressPoint send no input and run no frame. After them one press carries the
// block through the heights in order and one release ends it: for 30 and 50 the block is drawn at
// 30, goes on and is let go at 50.
bool Scenario::Drag(int block, const std::vector<int>& heights, std::string& error) {
    Tower* t = tower();
    const std::string what = "drag " + std::to_string(block);
    if (!t) {
        error = what + ": the game scene has no board";
        return false;
    }
    Slot* s = t->GetSlot(block);
    if (block < 0 || !s) {
        error = what + ": the board has " + std::to_string(t->slots.size()) + " blocks (0 to " +
                std::to_string(static_cast<int>(t->slots.size()) - 1) + ")";
        return false;
    }
    if (heights.empty()) {
        error = what + ": no height given";
        return false;
    }
    for (int h : heights)
        if (h < 10 || h > t->highestY) {
            error = what + ": height " + std::to_string(h) + " is outside the board (10 to " +
                    std::to_string(t->highestY) + ")";
            return false;
        }
    if (t->finished) {
        error = what + ": the level is " + Outcome() + "; no more moves";
        return false;
    }
    if (t->locked) {
        error = what + ": the board takes no drags now";
        return false;
    }
    if (!t->CheckTutorial(s)) {
        error = what + ": this tutorial level lets only block " + std::to_string(t->currentLevelId) + " move";
        return false;
    }
    auto at = PressPoint(s);
    if (!at) {
        error = what + ": the block is covered everywhere near its centre; a press cannot reach it";
        return false;
    }

    pointer_ = *at;
    game_->input.PointerDown(0, pointer_, true);
    Frame();
    // The frame of the press has run, so canDrag tells whether the block took it. This exit and
    // the one in the loop release the pointer and run a frame, so no press is left over for the
    // next command.
    if (!s->canDrag) {
        error = what + ": the block refused the press";
        game_->input.PointerUp(0, pointer_);
        Frame();
        return false;
    }
    for (int h : heights) {
        std::string why;
        if (!MoveBlockTo(s, static_cast<float>(h), why)) {
            error = what + ": " + why;
            game_->input.PointerUp(0, pointer_);
            Frame();
            return false;
        }
    }
    game_->input.PointerUp(0, pointer_);
    Frame();
    std::string why;
    // The release may start a turn that locks the board. Waiting it out here means the next
    // command finds the board open, finished or gone.
    if (!FinishTurn(why)) {
        error = what + ": " + why;
        return false;
    }
    return true;
}

bool Scenario::Run(const ScenarioCommand& command, std::ostream& out, std::string& error) {
    switch (command.kind) {
    case ScenarioCommand::Kind::State:
        out << State().dump() << '\n';
        return true;
    case ScenarioCommand::Kind::Wait:
        Wait(command.seconds);
        return true;
    case ScenarioCommand::Kind::Drag:
        // Drag's message names the block; command.where goes before it to tell which command
        // failed.
        if (Drag(command.block, command.heights, error)) return true;
        error = command.where + ": " + error;
        return false;
    }
    return false;
}
