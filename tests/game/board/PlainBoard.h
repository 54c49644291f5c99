/*
 * Builds boards in memory for tests: Add creates a block, fills in its level data and resting
 * position, and gives it an occupant if it holds one. The board owns blocks and occupants, while
 * slots only points at them, so pass a board by reference; a copy's slots would still point into
 * the first board.
 */
#pragma once
// A board of plain blocks for the rule tests: the same fields the scene's blocks offer, no scene.
#include "game/board/BoardGeometry.h"
#include "game/board/EObject.h"
#include "game/board/LevelData.h"

#include <deque>
#include <string>
#include <vector>

// Tests fill this with a plain brace list, so the order of the fields matters.
struct PlainOccupant {
    EObject characterType = EObject::Monster;
    bool fightBack = true;
    bool canKill = true;
    int damage = 0;
    float bonusRatio = 0;
};

struct PlainBlock {
    std::string name;
    GridPoint originPositionID;
    BoardPoint originPosition;
    int currentYId = 0;
    SlotData slotData;
    PlainOccupant* currentObj = nullptr;
    PlainOccupant* trap = nullptr;
};

class PlainBoard {
  public:
    /// A block in `column` and row number `row`, resting at height `height`, holding `kind`.
    PlainBlock& Add(std::string name, int column, int row, int height, EObject kind = EObject::Empty,
                    int damage = 0, float ratio = 0) {
        PlainBlock& b = blocks.emplace_back();
        b.name = std::move(name);
        b.originPositionID = {column, row};
        b.currentYId = height;
        b.slotData.X = column;
        // Stored relative to the row: row 11 at height 12 gives 1.
        b.slotData.startYOffset = height - row;
        b.slotData.characterType = kind;
        b.slotData.damage = damage;
        b.slotData.bonusRatio = ratio;
        BoardLayout layout;
        b.originPosition =
            BoardGeometry::RestPosition(layout, BoardGeometry::TowerOffsetY(layout),
                                        BoardGeometry::UnitHeight(layout), 1.5f, column, row, height - row);
        if (kind != EObject::Empty) {
            PlainOccupant& o = occupants.emplace_back();
            o.characterType = kind;
            o.damage = damage;
            o.bonusRatio = ratio;
            o.fightBack = kind == EObject::Monster || kind == EObject::Wall || kind == EObject::RescueTarget;
            // Traps and healers go to trap and other kinds to currentObj, so an occupied block
            // starts with just one of the two set.
            o.canKill = kind != EObject::Trap && kind != EObject::Healer;
            (o.canKill ? b.currentObj : b.trap) = &o;
        }
        slots.push_back(&b);
        return b;
    }

    static std::vector<std::string> Names(const std::vector<PlainBlock*>& list) {
        std::vector<std::string> names;
        names.reserve(list.size());
        for (const auto* b : list)
            names.push_back(b->name);
        return names;
    }

    std::vector<PlainBlock*> slots; ///< board order: as added

  private:
    // A deque keeps references to earlier elements valid as it grows at the end, which slots and
    // the references returned by Add rely on.
    std::deque<PlainBlock> blocks;
    std::deque<PlainOccupant> occupants;
};
