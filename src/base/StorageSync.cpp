#include "base/StorageSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace base {

void PersistDataDirectory() {
#ifdef __EMSCRIPTEN__
    // The page's storage script owns the copy (web/storage.js); before it is set up there is nothing to keep.
    EM_ASM({
        if (Module["spirePersist"]) Module["spirePersist"]();
    });
#endif
}

} // namespace base
