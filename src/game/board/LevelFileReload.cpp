/*
 * Polls the editor's level file: a look that finds a different stamp from the last one triggers a
 * load, and the resulting text fills the label and shows or hides its box.
 */
#include "game/board/LevelFileReload.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/board/LevelEditor.h"

LevelFileReload::Stamp LevelFileReload::StampOf(const std::filesystem::path& file) {
    std::error_code ec;
    Stamp stamp;
    stamp.written = std::filesystem::last_write_time(file, ec);
    // A failed query gives the default stamp, so a file that stays missing compares equal at each
    // look and is reported once, not twice a second.
    if (ec) return {};
    stamp.size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    stamp.exists = true;
    return stamp;
}

void LevelFileReload::Update() {
    const LevelEditor* loader = editor.get();
    if (!loader || !loader->levelFile) return;
    untilLook_ -= world()->clock().UnscaledDeltaTime();
    if (seen_ && untilLook_ > 0) return;
    untilLook_ = kInterval;
    const Stamp now = StampOf(*loader->levelFile);
    if (seen_ && *seen_ == now) return;
    seen_ = now;
    Reload();
}

void LevelFileReload::Reload() {
    LevelEditor* loader = editor.get();
    if (!loader) return;
    const std::string fault = loader->loadLevel();
    if (engine::Text* label = message.get()) {
        label->text = fault;
        engine::Node* box = messageBox ? messageBox.get() : label->node();
        if (box) box->SetActive(!fault.empty());
    }
}
