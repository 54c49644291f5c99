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

// Numbers a kind is given. `reach` is the hero's power if he takes the occupants in the order they are
// made: each opponent is beatable by then, so a board has a way through and the puzzle is finding it.
void Fill(SlotData& d, EObject kind, int& reach, std::mt19937& random) {
    d.characterType = kind;
    const int r = std::max(2, reach);
    switch (kind) {
    case EObject::Monster:
        // Mostly positive; sometimes a negative one that costs the hero power.
        if (Pick(random, 0, 5) == 0) {
            d.damage = -Pick(random, 1, std::max(1, r / 2));
        } else {
            d.damage = Pick(random, std::max(1, r / 3), r - 1);
            if (d.damage > 2 && Pick(random, 0, 6) == 0) {
                d.shield = Pick(random, 1, std::max(1, d.damage / 3));
                d.damage -= d.shield;
            }
        }
        reach += d.damage;
        break;
    case EObject::Wall:
        d.damage = Pick(random, std::max(1, r / 3), r - 1);
        reach += d.damage;
        break;
    case EObject::RescueTarget:
        d.damage = Pick(random, 1, std::max(1, r / 2));
        reach -= d.damage;
        break;
    case EObject::Fruit:
        if (Pick(random, 0, 3) == 0) {
            d.bonusRatio = static_cast<float>(Pick(random, 2, 10)) / 10;
            reach += static_cast<int>(d.bonusRatio * static_cast<float>(r));
        } else {
            d.damage = Pick(random, 1, r);
            reach += d.damage;
        }
        break;
    case EObject::Trap:
        d.damage = Pick(random, 0, 3) == 0 ? 0 : Pick(random, 1, std::max(1, r / 3));
        reach -= d.damage == 0 ? r / 2 : d.damage;
        break;
    case EObject::Healer:
        d.damage = Pick(random, 1, r);
        reach += d.damage;
        break;
    case EObject::Shield:
        d.shield = Pick(random, 1, std::max(1, r / 2));
        reach += d.shield;
        break;
    case EObject::Bow:
        d.damage = Pick(random, 1, r);
        break;
    case EObject::Stick:
        d.Id = Pick(random, 0, 2);
        d.damage = Pick(random, 1, std::max(1, r / 2));
        reach += d.damage;
        break;
    case EObject::Sword:
    case EObject::Axe:
    case EObject::Glove:
        d.damage = Pick(random, 1, std::max(1, r / 2));
        reach += d.damage;
        break;
    default:
        break;
    }
}

void PlaceOccupants(LevelData& level, const GenOptions& o, std::mt19937& random) {
    std::vector<SlotData*> all;
    for (auto& row : level.rowDatas)
        for (auto& d : row.slotDatas)
            all.push_back(&d);
    std::shuffle(all.begin(), all.end(), random);
    const int hero = Pick(random, 2, 9);
    all[0]->characterType = EObject::Player;
    all[0]->damage = hero;
    const int occupants = std::min<int>(o.occupants, static_cast<int>(all.size()) - 1);
    bool princess = false;
    int reach = hero;
    for (int k = 1; k <= occupants; ++k) {
        EObject kind = EObject::Monster;
        if (!(o.monsters && k == 1) && !o.kinds.empty())
            kind = o.kinds[static_cast<std::size_t>(Pick(random, 0, static_cast<int>(o.kinds.size()) - 1))];
        // One princess at most: the board knows only one.
        if (kind == EObject::RescueTarget && std::exchange(princess, true)) kind = EObject::Monster;
        Fill(*all[static_cast<std::size_t>(k)], kind, reach, random);
    }
}

} // namespace

namespace {

// One block per column, rows zigzagging by one from column to column, heights anywhere on the board.
std::vector<int> StaggeredPlaces(int rows, int columns, std::mt19937& random) {
    std::vector<int> rowOf(static_cast<std::size_t>(columns));
    int row = Pick(random, 0, rows - 1);
    for (int c = 0; c < columns; ++c) {
        rowOf[static_cast<std::size_t>(c)] = row;
        if (rows == 1) continue;
        const int step = row == 0 ? 1 : row == rows - 1 ? -1 : (Pick(random, 0, 1) ? 1 : -1);
        row += step;
    }
    // The first row must hold a block (the castle base stands under its first one): shift the walk down.
    const int lowest = *std::min_element(rowOf.begin(), rowOf.end());
    std::vector<int> places;
    places.reserve(static_cast<std::size_t>(std::max(columns, 0)));
    for (int c = 0; c < columns; ++c)
        places.push_back((rowOf[static_cast<std::size_t>(c)] - lowest) * columns + c);
    return places;
}

} // namespace

LevelData RandomLevel(const GenOptions& o, std::mt19937& random) {
    if (o.staggered) {
        const int rows = std::clamp(o.rows, 1, 6);
        const int columns = std::max(2, Pick(random, o.minBlocks, std::max(o.minBlocks, o.maxBlocks)));
        const int highest = BoardGeometry::HighestY(static_cast<std::size_t>(rows));
        LevelData level;
        level.rowDatas.resize(static_cast<std::size_t>(rows));
        std::vector<std::pair<int, int>> placed; // row, column
        for (int p : StaggeredPlaces(rows, columns, random))
            placed.emplace_back(p / columns, p % columns);
        std::sort(placed.begin(), placed.end());
        for (auto [r, c] : placed) {
            SlotData d;
            d.X = c;
            d.characterType = EObject::Empty;
            const int row = r + BoardGeometry::kFirstRowNumber;
            d.startYOffset = Pick(random, BoardGeometry::kFirstRowNumber, highest) - row;
            level.rowDatas[static_cast<std::size_t>(r)].slotDatas.push_back(d);
        }
        // Rows the walk never reached go (the record needs no empty rows at the top).
        while (level.rowDatas.size() > 1 && level.rowDatas.back().slotDatas.empty())
            level.rowDatas.pop_back();
        PlaceOccupants(level, o, random);
        return level;
    }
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
    PlaceOccupants(level, o, random);
    return level;
}

} // namespace levels
