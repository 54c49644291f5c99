/*
 * Checks which blocks become a hero's targets and in what order they are taken. Pairs of
 * hand-built facts go through Compare, then whole boards of plain blocks go through Sort and
 * CollectTargets. Collecting decides who is a target at all, and sorting then only arranges those
 * found.
 */
#include "game/board/TargetOrder.h"

#include "game/board/PlainBoard.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

TargetFacts Fight(int damage, float ratio = 0) {
    return {EObject::Monster, true, damage, ratio, damage, ratio};
}
TargetFacts Item(EObject kind, int damage, float ratio = 0) {
    return {kind, false, damage, ratio, damage, ratio};
}
// Unlike the other two helpers, this one gives its two damage values opposite signs.
TargetFacts Princess(int damage) {
    return {EObject::RescueTarget, true, -damage, 0, damage, 0};
}

TEST(TargetOrder, ComparisonTable) {
    struct Case {
        const char* what;
        TargetFacts a, b;
        int sign; // of Compare(a, b)
    };
    // Present power 1 against 2 puts this monster first, while the recorded 6 against 2 would put
    // it last, so the expected -1 shows which number is read.
    TargetFacts wounded = Fight(-6);
    wounded.damage = -1; // present power differs from the record
    TargetFacts changedRatio = Fight(0, 0.5f);
    changedRatio.damage = 9;
    // A positive sign means a is taken after b. Together the fight rows give positive powers
    // first, then negative ones, then percentages; items compare by ratio alone, so 2 and 4 at
    // ratio 0 tie.
    const Case cases[] = {
        {"princess last", Princess(2), Item(EObject::Sword, 1), 1},
        {"princess last, either side", Fight(3), Princess(2), -1},
        {"item before fight", Item(EObject::Sword, 2), Fight(3), -1},
        {"fight after item", Fight(1), Item(EObject::Fruit, 9), 1},
        {"items by ratio", Item(EObject::Fruit, 0, 0.5f), Item(EObject::Sword, 3), 1},
        {"items of equal ratio", Item(EObject::Shield, 2), Item(EObject::Axe, 4), 0},
        {"weaker monster first", Fight(3), Fight(5), -1},
        {"equal monsters", Fight(4), Fight(4), 0},
        {"positive before negative", Fight(-2), Fight(4), 1},
        {"negative after positive", Fight(4), Fight(-2), -1},
        {"two negatives: smaller magnitude", Fight(-6), Fight(-2), 1},
        {"two negatives read present power", wounded, Fight(-2), -1},
        {"fixed power before percentage", Fight(0, 0.5f), Fight(7), 1},
        {"fixed power before percentage, either side", Fight(7), Fight(0, 0.5f), -1},
        {"percentage is read from the record", changedRatio, Fight(7), 1},
        {"two percentages by ratio", Fight(0, 0.3f), Fight(0, 0.2f), 1},
        {"negative beside percentage", Fight(-3), Fight(0, 0.2f), -1},
    };
    for (const auto& c : cases) {
        int got = TargetOrder::Compare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only the sign of Compare matters, not its
        // size.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.what;
    }
}

TEST(TargetOrder, SortsItemsThenWeakerMonstersAndThePrincessLast) {
    PlainBoard board;
    board.Add("princess", 0, 12, 12, EObject::RescueTarget, -2);
    board.Add("5", 1, 11, 11, EObject::Monster, 5);
    board.Add("sword", 2, 12, 11, EObject::Sword, 1);
    board.Add("3", 3, 11, 11, EObject::Monster, 3);
    // A copy of the list, so sorting leaves the board's own order alone.
    auto targets = board.slots;
    TargetOrder::Sort(targets);
    EXPECT_EQ(PlainBoard::Names(targets), (std::vector<std::string>{"sword", "3", "5", "princess"}));
}

TEST(TargetOrder, TargetsAreReachableOccupantsAndThePrincessWaitsForUnreachedMonsters) {
    PlainBoard board;
    auto& hero = board.Add("hero", 0, 10, 11, EObject::Player, 5);
    board.Add("empty", 1, 11, 11);
    board.Add("spikes", -1, 11, 11, EObject::Trap, 1);
    board.Add("imp", 2, 12, 11, EObject::Monster, 2);
    board.Add("princess", 0, 12, 11, EObject::RescueTarget, -2);
    board.Add("apple", 2, 10, 11, EObject::Fruit, 3);
    auto& outside = board.Add("outside", 3, 13, 14, EObject::Monster, 1);
    // Index 4 follows the order of the Add calls above; a block added before the princess would
    // shift it.
    const PlainBlock* princessSlot = board.slots[4];

    // The plain collection, and the turn's through its index of touching blocks, give the same targets.
    Neighbors::Index<PlainBlock> index;
    using Collect = std::function<int(std::vector<PlainBlock*>&)>;
    // Both ways capture by reference and so see each change of height. The index is kept between
    // calls, so it must not answer with touches from before a move.
    const std::pair<const char*, Collect> ways[] = {
        {"plain",
         [&](auto& out) { return TargetOrder::CollectTargets(board.slots, hero, princessSlot, out); }},
        {"indexed",
         [&](auto& out) { return TargetOrder::CollectTargets(index, board.slots, hero, princessSlot, out); }},
    };
    for (const auto& [way, collect] : ways) {
        SCOPED_TRACE(way);
        // Put back for the second way, since the first one leaves this block at 11.
        outside.currentYId = 14;
        std::vector<PlainBlock*> targets;
        EXPECT_EQ(collect(targets), 1);
        EXPECT_EQ(PlainBoard::Names(targets), (std::vector<std::string>{"apple", "imp"}))
            << "empty and trap blocks are no targets; the princess waits while 'outside' is out of reach";

        outside.currentYId = 11; // now touches the imp's block
        // The result counts the monsters reached, not the apple or the princess. The list is
        // reused, so collecting must replace the earlier targets.
        EXPECT_EQ(collect(targets), 2);
        EXPECT_EQ(PlainBoard::Names(targets),
                  (std::vector<std::string>{"princess", "apple", "imp", "outside"}));
        TargetOrder::Sort(targets);
        EXPECT_EQ(PlainBoard::Names(targets),
                  (std::vector<std::string>{"apple", "outside", "imp", "princess"}));
    }
}

} // namespace
