#pragma once
// Where things of the board are drawn in a frame's draw list, and when: the game's own board-fit geometry
// (game/board/BoardFit.h) under the names the board tests use.
#include "game/board/BoardFit.h"

namespace board_test {

using BoardFit::Box;
using BoardFit::Drawn;
using BoardFit::DrawnBlock;
using BoardFit::DrawnBox;
using BoardFit::DrawnParts;
using BoardFit::OpaqueFraction;
using BoardFit::PassOf;
using BoardFit::VisibleBlock;
using BoardFit::VisiblePart;
using BoardFit::VisiblePicture;

} // namespace board_test
