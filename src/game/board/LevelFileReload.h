#pragma once
// Live editing of a level file: the level editor loads the file when the board is ready and again
// whenever the file changes on disk (looked at about twice a second, on real time, so a paused game still
// follows the edits). A file that cannot be read or checked is reported in `message` and in the log, and
// the board keeps the last record that loaded.
#include "engine/render/Text.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <filesystem>
#include <optional>

class LevelEditor;

class LevelFileReload : public engine::ComponentOf<LevelFileReload> {
  public:
    /// Seconds of real time between two looks at the file.
    static constexpr float kInterval = 0.5f;

    engine::Handle<LevelEditor> editor;
    /// Shows the fault of the last load, or nothing while the file's record is on the board.
    engine::Handle<engine::Text> message;
    /// Shown while `message` has a fault to show; the message's own node when empty.
    engine::Handle<engine::Node> messageBox;

    /// Loads the editor's file now and shows the outcome.
    void Reload();

  protected:
    void Update() override;

  private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type written{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::filesystem::path& file);

    std::optional<Stamp> seen_;
    float untilLook_ = 0;
};
