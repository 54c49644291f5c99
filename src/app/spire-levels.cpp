// spire-levels: the level designer's tool. Checks, solves, measures, pictures and generates levels with
// the rules model, and replays every winning line in the real game.
#include "engine/io/Log.h"
#include "game/levels/GameCheck.h"
#include "game/levels/LevelGen.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Compare(const std::vector<std::string>& args) {
    int boards = 50, moves = 8;
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--boards") boards = std::atoi(args[i + 1].c_str());
        if (args[i] == "--moves") moves = std::atoi(args[i + 1].c_str());
        if (args[i] == "--seed") seed = static_cast<std::uint32_t>(std::atol(args[i + 1].c_str()));
    }
    levels::GenOptions gen;
    gen.kinds = {EObject::Monster, EObject::Sword,  EObject::Axe,          EObject::Fruit,
                 EObject::Wall,    EObject::Trap,   EObject::RescueTarget, EObject::Healer,
                 EObject::Bow,     EObject::Shield, EObject::Glove,        EObject::Stick};
    int faults = 0, compared = 0;
    for (int b = 0; b < boards; ++b) {
        std::mt19937 random(seed + static_cast<std::uint32_t>(b));
        gen.rows = 2 + static_cast<int>(random() % 3);
        gen.columns = 3 + static_cast<int>(random() % 2);
        gen.minBlocks = 4;
        gen.maxBlocks = gen.rows * gen.columns;
        gen.occupants = 2 + static_cast<int>(random() % 4);
        const LevelData level = levels::RandomLevel(gen, random);
        const levels::Comparison c =
            levels::CompareRandomPlay(level, seed + static_cast<std::uint32_t>(b), moves);
        compared += c.moves;
        if (!c.fault.empty()) {
            ++faults;
            std::cout << "board " << b << " (seed " << seed + static_cast<std::uint32_t>(b)
                      << "): " << c.fault << "\n"
                      << levels::LevelJson(level);
        }
    }
    std::cout << boards << " boards, " << compared << " moves compared, " << faults << " boards differ\n";
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::Log::SetQuiet(true);
    const char* usage = "usage: spire-levels compare [--boards N] [--moves N] [--seed S]\n";
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << usage;
        return 0;
    }
    if (args.empty()) {
        std::cerr << usage;
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "compare") return Compare(args);
    std::cerr << "spire-levels: unknown command \"" << command << "\"\n";
    return 2;
}
