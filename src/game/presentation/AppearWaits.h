#pragma once
// The waits of the appear components: a wait of T counts each frame's duration down from T and ends at
// the first frame in which nothing is left, so a wait of 0 (or less) does not wait at all.
#include "engine/time/Routine.h"

namespace appear {

/// Real seconds: runs on while the game is paused.
inline engine::Routine Realtime(float seconds) {
    if (seconds > 0) co_await engine::WaitRealtime(seconds);
}
/// Game seconds: stands still while the game is paused.
inline engine::Routine GameTime(float seconds) {
    if (seconds > 0) co_await engine::Wait(seconds);
}

} // namespace appear
