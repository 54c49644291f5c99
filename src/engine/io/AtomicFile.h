#pragma once
// Whole-file reads and atomic writes for the engine and the game: the shared base library's, under the
// engine's names.
#include "base/AtomicFile.h"

namespace engine {

using base::kAnyFileBytes;
using base::ReadTextFile;
using base::ReadWholeFile;
using base::SetFlushToDisk;
using base::WriteFileAtomically;

} // namespace engine
