/*
 * Trims the glibc heap on request.
 */
#include "platform/FreedMemory.h"

#include <malloc.h>

namespace quadrel {

void returnFreedMemory() {
    // Zero padding keeps only the minimum at the heap's top.
    malloc_trim(0);
}

} // namespace quadrel
