#pragma once

namespace quadrel {

/// Gives the memory the program has freed (a closed view's) back to the
/// system, rather than keeping it for later allocations: a program that sits
/// idle most of the day need not hold what it used once.
void returnFreedMemory();

} // namespace quadrel
