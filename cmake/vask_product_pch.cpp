// The object that a precompiled header of cmake/vask_product_pch.h is built for, when the
// programs that start from it have no library of their own to build it (the fuzz replays,
// the seed writers and the benchmarks: cmake/VaskPch.cmake); it holds no code of its own.
#include "vask_product_pch.h"
