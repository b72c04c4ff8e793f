#pragma once

#include <cstdlib>
#include <memory>

namespace quadrel {

/// xcb hands every reply and error over as malloc'ed memory for the caller to free.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace quadrel
