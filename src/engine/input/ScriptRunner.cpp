/*
 * Plays the parsed commands as a small state machine driven by two calls around each frame.
 * BeforeFrame finishes input left open by the previous frame, then starts commands until one needs
 * a frame to pass; AfterFrame adds the frame's time to waits and drags and takes screenshots.
 * Start tells the loop whether to go on, and phase_ records what the command in progress still
 * needs. Once finished_ is set, both calls do nothing.
 */
#include "engine/input/ScriptRunner.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are floats: sixty steps of 1/60 s may add up to a hair under one second.
constexpr double kTimeTolerance = 1e-6;
} // namespace

ScriptRunner::ScriptRunner(Script script, ScriptHost& host) : script_(std::move(script)), host_(host) {
    if (script_.commands.empty()) finished_ = true;
}

// The text has at least the colons in it, so error_ is never empty after a failure, which Failed()
// relies on.
void ScriptRunner::Fail(const ScriptCommand& cmd, const std::string& what) {
    error_ = script_.source + ":" + std::to_string(cmd.line) + ": " + what;
    finished_ = true;
}

void ScriptRunner::BeforeFrame() {
    if (finished_) return;
    switch (phase_) {
    // Only AfterFrame ends these two phases, so nothing new starts before it has.
    case Phase::Waiting:
    case Phase::Screenshot:
        return;
    // A release falls through to the loop below, so the next command starts in the same frame:
    // with two taps in a row, the second press comes right after the first release.
    case Phase::TapRelease:
        host_.Release(to_);
        phase_ = Phase::Idle;
        break;
    case Phase::KeyRelease:
        host_.Key(current_->text, false);
        phase_ = Phase::Idle;
        break;
    case Phase::Dragging: {
        float span = current_->numbers[4];
        // A drag of 0 seconds skips the division and ends in the frame after its press. Otherwise
        // t is the share of the way covered: 0.25 s into a 1 s drag from x 0 to x 100 moves to x
        // 25.
        double t = span > 0 ? std::min(1.0, elapsed_ / span) : 1.0;
        if (t >= 1.0 - kTimeTolerance) {
            host_.Move(to_);
            host_.Release(to_);
            phase_ = Phase::Idle;
            break;
        }
        host_.Move(from_ + (to_ - from_) * static_cast<float>(t));
        return;
    }
    case Phase::Idle:
        break;
    }
    while (!finished_ && phase_ == Phase::Idle) {
        if (next_ >= script_.commands.size()) {
            finished_ = true;
            return;
        }
        const ScriptCommand& cmd = script_.commands[next_++];
        // Points into script_.commands, so that list must not change while a command is in
        // progress.
        current_ = &cmd;
        if (!Start(cmd)) return;
    }
}

bool ScriptRunner::Start(const ScriptCommand& cmd) {
    using K = ScriptCommand::Kind;
    switch (cmd.kind) {
    case K::Wait:
        remaining_ = cmd.numbers[0];
        if (remaining_ <= kTimeTolerance) return true;
        phase_ = Phase::Waiting;
        return false;
    case K::Tap:
        to_ = {cmd.numbers[0], cmd.numbers[1]};
        host_.Press(to_);
        phase_ = Phase::TapRelease;
        return false;
    case K::TapNode: {
        auto centre = host_.NodeCentre(cmd.text);
        if (!centre) {
            Fail(cmd, "no active node named '" + cmd.text + "' to tap");
            return false;
        }
        to_ = *centre;
        host_.Press(to_);
        phase_ = Phase::TapRelease;
        return false;
    }
    case K::Drag:
        from_ = {cmd.numbers[0], cmd.numbers[1]};
        to_ = {cmd.numbers[2], cmd.numbers[3]};
        elapsed_ = 0;
        host_.Press(from_);
        phase_ = Phase::Dragging;
        return false;
    case K::Key:
        host_.Key(cmd.text, true);
        phase_ = Phase::KeyRelease;
        return false;
    case K::Screenshot:
        phase_ = Phase::Screenshot;
        return false;
    case K::ExpectNode:
        // Returning true after a failure is fine, as the loop in BeforeFrame also stops on
        // finished_.
        if (!host_.NodeExists(cmd.text)) Fail(cmd, "expected an active node named '" + cmd.text + "'");
        return true;
    case K::ExpectScene: {
        int want = static_cast<int>(cmd.numbers[0]), have = host_.SceneIndex();
        if (want != have)
            Fail(cmd, "expected scene " + std::to_string(want) + " but scene " + std::to_string(have) +
                          " is loaded");
        return true;
    }
    case K::Quit:
        quit_ = true;
        finished_ = true;
        return false;
    }
    return true;
}

void ScriptRunner::AfterFrame(float unscaledSeconds) {
    if (finished_) return;
    switch (phase_) {
    case Phase::Waiting:
        // The frame in which the wait started counts too, so "wait 1" at 1/60 s a frame takes
        // sixty frames.
        remaining_ -= unscaledSeconds;
        if (remaining_ <= kTimeTolerance) phase_ = Phase::Idle;
        break;
    case Phase::Dragging:
        elapsed_ += unscaledSeconds;
        break;
    case Phase::Screenshot: {
        std::string error;
        phase_ = Phase::Idle;
        if (!host_.Screenshot(current_->text, error)) Fail(*current_, error);
        break;
    }
    default:
        break;
    }
    // Ends the run in this frame when the last command was a wait or a screenshot, without needing
    // another BeforeFrame.
    if (phase_ == Phase::Idle && next_ >= script_.commands.size() && !finished_) finished_ = true;
}

} // namespace engine
