#pragma once
// World positions of many nodes that stand in blocks of the board, for the moments when every target
// turns toward the hero. The transforms of the board node and its ancestors, which all blocks share, are
// built once; each position then takes the very steps of Node::WorldPosition in the same order, so the
// answers are the same to the last bit.
#include "engine/scene/Math.h"
#include "engine/scene/Node.h"

#include <array>
#include <cstddef>

class BoardFrame {
  public:
    /// `board` is the parent node of the blocks.
    explicit BoardFrame(const engine::Node* board) : board_(board) {
        for (const engine::Node* p = board; p; p = p->Parent()) {
            if (depth_ == chain_.size()) {
                deep_ = true; // a tree this deep is not the board's: every answer goes the long way
                break;
            }
            chain_[depth_++] = engine::Mat4::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale());
        }
    }

    /// World position of `n`, a node standing in a block (a child of a child of the board node); any other
    /// node is answered by Node::WorldPosition itself.
    engine::Vec3 WorldPosition(const engine::Node& n) const {
        const engine::Node* block = n.Parent();
        if (deep_ || !board_ || !block || block->Parent() != board_) return n.WorldPosition();
        engine::Mat4 m =
            engine::Mat4::TRS(block->LocalPosition(), block->LocalRotation(), block->LocalScale());
        for (std::size_t i = 0; i < depth_; ++i)
            m = chain_[i] * m;
        return m.TransformPoint(n.LocalPosition());
    }

  private:
    const engine::Node* board_;
    std::array<engine::Mat4, 16> chain_;
    std::size_t depth_ = 0;
    bool deep_ = false;
};
