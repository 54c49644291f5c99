// What a scenario prints as its state: the board, the hero, the player's record and the services' calls.
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/characters/Player.h"
#include "game/characters/SlotObject.h"
#include "game/core/GameManager.h"
#include "game/scenario/Scenario.h"
#include "game/scenario/ScenarioEvents.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <version>

namespace {

// Single precision numbers written with the fewest digits that read back as the same float (0.3, not
// 0.30000001192092896).
double Shortest(float v) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, v);
    if (ec != std::errc()) return v;
    *end = '\0';
#else
    // A standard library without floating-point to_chars (the web build's): the fewest significant
    // digits that read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v) break;
    }
#endif
    return std::strtod(buffer, nullptr);
}

nlohmann::ordered_json Occupant(const SlotObject* o) {
    if (!o) return nullptr;
    nlohmann::ordered_json j;
    j["type"] = EObjectName(o->characterType);
    j["Id"] = o->Id;
    j["damage"] = o->damage;
    j["bonusRatio"] = Shortest(o->bonusRatio);
    j["shield"] = o->shield;
    return j;
}

} // namespace

nlohmann::ordered_json Scenario::Events::ToJson() const {
    std::lock_guard lock(mutex);
    auto out = nlohmann::ordered_json::array();
    for (const auto& [service, text] : lines) {
        auto line = nlohmann::ordered_json::parse(text, nullptr, false);
        if (line.is_discarded()) continue;
        nlohmann::ordered_json e;
        e["service"] = service;
        const std::string type = line.value("type", "");
        if (type == "event") {
            e["name"] = line["name"];
            e["params"] = line["params"];
        } else {
            // Calls other than events (the dependency check, user properties, the start) are named by
            // their kind and carry their logged fields as parameters.
            e["name"] = type;
            auto params = nlohmann::ordered_json::object();
            for (auto it = line.begin(); it != line.end(); ++it)
                if (it.key() != "seq" && it.key() != "type") params[it.key()] = it.value();
            e["params"] = std::move(params);
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::string Scenario::Outcome() const {
    const Tower* t = tower();
    const GameManager* manager = GameManager::instance();
    if (!t || !manager || !t->finished) return "playing";
    // A victory raises the player's level past the level on the board; a defeat leaves it.
    return manager->playerData.CurrentLevelId() > t->currentLevelId ? "won" : "lost";
}

nlohmann::ordered_json Scenario::State() const {
    const Tower* t = tower();
    const GameManager* manager = GameManager::instance();
    nlohmann::ordered_json j;
    j["level"] = t ? t->currentLevelId : -1;
    j["outcome"] = Outcome();
    j["locked"] = t && t->locked;
    j["finished"] = t && t->finished;
    j["coin"] = manager ? manager->playerData.Coin() : 0;
    j["currentLevelId"] = manager ? manager->playerData.CurrentLevelId() : 0;

    nlohmann::ordered_json hero = nullptr;
    if (const Player* p = t ? t->player.get() : nullptr) {
        hero = nlohmann::ordered_json::object();
        hero["damage"] = p->damage;
        hero["shield"] = p->shield;
        hero["arrow"] = p->hasArrowDamage;
        hero["weapon"] = EObjectName(p->weapon);
        auto at = std::find(t->slots.begin(), t->slots.end(), t->playerSlot);
        hero["slot"] = at == t->slots.end() ? nlohmann::ordered_json(nullptr)
                                            : nlohmann::ordered_json(at - t->slots.begin());
    }
    j["hero"] = std::move(hero);

    auto slots = nlohmann::ordered_json::array();
    if (t)
        for (std::size_t i = 0; i < t->slots.size(); ++i) {
            const Slot* s = t->slots[i];
            nlohmann::ordered_json b;
            b["index"] = i;
            b["X"] = s->originPositionID.x;
            b["row"] = s->originPositionID.y;
            b["height"] = s->currentYId;
            b["occupant"] = Occupant(s->currentObj.get());
            b["trap"] = Occupant(s->trap.get());
            slots.push_back(std::move(b));
        }
    j["slots"] = std::move(slots);
    j["events"] = events_->ToJson();
    return j;
}
