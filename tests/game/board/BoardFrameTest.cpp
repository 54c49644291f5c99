/*
 * Checks that BoardFrame, built from a board node, gives the same world positions as the nodes
 * themselves. One chain of nodes is built once; each case then overwrites its transforms and asks
 * about an occupant, its block and a node outside the board.
 */
#include "game/board/BoardFrame.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Turning toward the hero compares world x exactly, so the shared-transform answer must equal the
// engine's own to the last bit, under scaled, rotated and shifted ancestors alike.
TEST(BoardFrame, GivesTheEnginesWorldPositionsExactly) {
    spire_test::TestWorld world;
    engine::Node* root = world.CreateNode("root");
    engine::Node* space = world.CreateNode("space", root);
    engine::Node* board = world.CreateNode("board", space);
    engine::Node* block = world.CreateNode("block", board);
    engine::Node* occupant = world.CreateNode("occupant", block);
    // A child of space, not of the board, so no board transform may enter its world position.
    engine::Node* beside = world.CreateNode("beside", space);
    struct Case {
        engine::Vec3 rootAngles, spaceScale, boardPosition, boardScale, blockPosition, occupantPosition;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {150, 58, 1100}, {0, -56, 0}},
        {{0, 0, 0},
         {0.01f, 0.01f, 0.01f},
         {-33.75f, -368, 0},
         {0.6667f, 0.6667f, 0.6667f},
         {322.5f, 409, 1200},
         {0, -56, 0}},
        {{0, 0, 7.5f},
         {0.013f, 0.013f, 1},
         {12.1f, -0.3f, 4},
         {1.5f, 1.5f, 1.5f},
         {-127.5f, 306.5f, 1200},
         {3.3f, -56, 0.1f}},
        {{10, 20, 30},
         {0.5f, 2, 1},
         {1e3f, -1e3f, 0},
         {0.37f, 0.37f, 0.37f},
         {495, 272.5f, 1300},
         {0, -56.5f, 0}},
    };
    for (const Case& c : cases) {
        root->SetLocalEulerAngles(c.rootAngles);
        space->SetLocalScale(c.spaceScale);
        board->SetLocalPosition(c.boardPosition);
        board->SetLocalScale(c.boardScale);
        block->SetLocalPosition(c.blockPosition);
        occupant->SetLocalPosition(c.occupantPosition);
        // Made anew for each case, after the transforms are set, so that it answers for this
        // case's ancestors and not the last one's.
        const BoardFrame frame(board);
        // EXPECT_EQ allows no rounding tolerance. The block's x differs in all four cases, so it
        // tells which one failed.
        EXPECT_EQ(frame.WorldPosition(*occupant), occupant->WorldPosition()) << c.blockPosition.x;
        EXPECT_EQ(frame.WorldPosition(*block), block->WorldPosition()) << "not standing in a block";
        EXPECT_EQ(frame.WorldPosition(*beside), beside->WorldPosition()) << "outside the board";
    }
}

} // namespace
