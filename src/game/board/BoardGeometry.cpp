/*
 * Turns columns, row numbers and heights into board-unit positions, and drawn heights back into
 * whole ones. The functions keep no state, so results depend on the arguments alone. RestPosition
 * builds on PivotY, and EntryPosition starts from a rest position.
 */
#include "game/board/BoardGeometry.h"

#include <algorithm>
#include <cmath>

namespace BoardGeometry {

float PivotY(const BoardLayout& l, int column, int row) {
    // Parity comes from the lowest bit, so negative columns alternate like positive ones.
    bool sameParity = (column & 1) == (row & 1);
    return (sameParity ? l.offsetY : 0.0f) - l.columnGap * static_cast<float>(column);
}

// With the default layout, column 0 of row 10 gets y = -2398 + 56 + 2400 = 58 at start offset 0.
BoardPoint RestPosition(const BoardLayout& l, float towerOffsetY, float unitHeight, float halfWidth,
                        int column, int row, int startYOffset) {
    BoardPoint p;
    p.x = halfWidth * static_cast<float>(column) * 100 +
          l.columeOffset * static_cast<float>(row - kFirstRowNumber);
    p.y = towerOffsetY + PivotY(l, column, row) + l.rowOffset * static_cast<float>(row) +
          unitHeight * static_cast<float>(startYOffset);
    p.z = 100 * static_cast<float>(row) + 100;
    return p;
}

BoardPoint EntryPosition(const BoardLayout& l, BoardPoint rest, int row) {
    rest.y -= static_cast<float>(row - 7) * l.rowOffset;
    return rest;
}

// The 300 is a margin added to the span: 900 wide gives 1200 / 1200 = 1, and spans up to 500 stay
// at the 1.5 cap.
float ScaleRatio(float leastX, float greatestX) {
    return std::min(1200.0f / (greatestX - leastX + 300), 1.5f);
}

BoardPoint BoardNodePosition(float scaleRatio, float leastX, float greatestX, float unitHeight,
                             std::size_t rows) {
    return {-scaleRatio * (leastX + greatestX) / 2, -unitHeight * static_cast<float>(rows - 1), 0};
}

// The first row is number 10, so an even first column is the raised case of PivotY and the castle
// rises by offsetY too.
BoardPoint CastlePosition(const BoardLayout& l, float towerOffsetY, int firstColumn) {
    if (firstColumn % 2 == 0) return {150, towerOffsetY + l.offsetY + l.rowOffset * 9.3f, 0};
    return {0, towerOffsetY + l.rowOffset * 9.3f, 0};
}

float ClampDragHeight(float h, int highestY) {
    return std::clamp(h, static_cast<float>(kFirstRowNumber) - kDragOvershoot,
                      static_cast<float>(highestY) + kDragOvershoot);
}

int RoundHalfToEven(float h) {
    float lower = std::floor(h);
    float rest = h - lower;
    int base = static_cast<int>(lower);
    if (rest > 0.5f) return base + 1;
    if (rest < 0.5f) return base;
    // At an exact half, 12.5 has base 12 and stays, while 13.5 has base 13 and goes to 14.
    return (base % 2 == 0) ? base : base + 1;
}

int HeightFloor(float h) {
    return static_cast<int>(std::floor(h));
}

} // namespace BoardGeometry
