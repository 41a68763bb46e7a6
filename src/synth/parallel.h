// The synthesis's element-wise passes share the program's one way of splitting a
// pass among threads (core/parallel.h).
#pragma once

#include "core/parallel.h"

namespace synth {
using core::HardwareThreads;
using core::ParallelChunks;
using core::ResolveThreads;
}  // namespace synth
