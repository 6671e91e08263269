// The headers every benchmark starts from, compiled once for all of them (bench/CMakeLists.txt):
// Google Benchmark's and the standard and fmt headers the product's sources include.
#pragma once

#include <benchmark/benchmark.h>

#include "../cmake/vask_product_pch.h"
