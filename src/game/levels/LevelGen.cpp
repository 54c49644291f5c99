#include "game/levels/LevelGen.h"

#include "game/board/BoardGeometry.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace levels {

namespace {

int Pick(std::mt19937& random, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

// Numbers a kind is given, from the hero's power `hero`.
void Fill(SlotData& d, EObject kind, int hero, std::mt19937& random) {
    d.characterType = kind;
    switch (kind) {
    case EObject::Monster:
        // Mostly positive, sometimes a negative one that costs the hero power.
        d.damage = Pick(random, 0, 5) == 0 ? -Pick(random, 1, hero) : Pick(random, 1, hero * 2 + 4);
        if (Pick(random, 0, 7) == 0) d.shield = Pick(random, 1, 3);
        break;
    case EObject::Wall:
        d.damage = Pick(random, 1, hero + 4);
        break;
    case EObject::RescueTarget:
        d.damage = Pick(random, 1, hero);
        break;
    case EObject::Fruit:
        if (Pick(random, 0, 3) == 0)
            d.bonusRatio = static_cast<float>(Pick(random, 2, 10)) / 10;
        else
            d.damage = Pick(random, 1, hero + 2);
        break;
    case EObject::Trap:
        d.damage = Pick(random, 0, 3) == 0 ? 0 : Pick(random, 1, hero);
        break;
    case EObject::Healer:
        d.damage = Pick(random, 1, hero);
        break;
    case EObject::Shield:
        d.shield = Pick(random, 1, hero);
        break;
    case EObject::Bow:
        d.damage = Pick(random, 1, hero + 3);
        break;
    case EObject::Stick:
        d.Id = Pick(random, 0, 2);
        d.damage = Pick(random, 1, hero);
        break;
    case EObject::Sword:
    case EObject::Axe:
    case EObject::Glove:
        d.damage = Pick(random, 1, hero);
        break;
    default:
        break;
    }
}

} // namespace

LevelData RandomLevel(const GenOptions& o, std::mt19937& random) {
    const int rows = std::clamp(o.rows, 1, 6);
    const int columns = std::max(1, o.columns);
    const int highest = BoardGeometry::HighestY(static_cast<std::size_t>(rows));
    // Which (row, column) places hold a block.
    std::vector<int> places(static_cast<std::size_t>(rows * columns));
    std::iota(places.begin(), places.end(), 0);
    std::shuffle(places.begin(), places.end(), random);
    const int blocks =
        std::clamp(Pick(random, o.minBlocks, std::max(o.minBlocks, o.maxBlocks)), 2, rows * columns);
    places.resize(static_cast<std::size_t>(blocks));
    // The first row must hold a block (the castle base stands under its first one).
    if (std::none_of(places.begin(), places.end(), [&](int p) { return p / columns == 0; }))
        places.front() = Pick(random, 0, columns - 1);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());

    LevelData level;
    level.rowDatas.resize(static_cast<std::size_t>(rows));
    std::vector<SlotData*> all;
    for (int p : places) {
        const int r = p / columns;
        SlotData d;
        d.X = p % columns;
        d.characterType = EObject::Empty;
        const int row = r + BoardGeometry::kFirstRowNumber;
        const int height = std::clamp(row + Pick(random, -1, 1), BoardGeometry::kFirstRowNumber, highest);
        d.startYOffset = height - row;
        level.rowDatas[static_cast<std::size_t>(r)].slotDatas.push_back(d);
    }
    for (auto& row : level.rowDatas)
        for (auto& d : row.slotDatas)
            all.push_back(&d);
    std::shuffle(all.begin(), all.end(), random);
    const int hero = Pick(random, 2, 9);
    all[0]->characterType = EObject::Player;
    all[0]->damage = hero;
    const int occupants = std::min<int>(o.occupants, static_cast<int>(all.size()) - 1);
    bool princess = false;
    for (int k = 1; k <= occupants; ++k) {
        EObject kind = EObject::Monster;
        if (!(o.monsters && k == 1) && !o.kinds.empty())
            kind = o.kinds[static_cast<std::size_t>(Pick(random, 0, static_cast<int>(o.kinds.size()) - 1))];
        // One princess at most: the board knows only one.
        if (kind == EObject::RescueTarget && std::exchange(princess, true)) kind = EObject::Monster;
        Fill(*all[static_cast<std::size_t>(k)], kind, hero, random);
    }
    return level;
}

} // namespace levels
