// The standard and fmt headers that most product sources include, compiled once per
// library instead of parsed again by each of its sources (cmake/VaskPch.cmake): for the
// libraries built in C++ with these headers, their parse is half of a source's compile.
// Only headers whose meaning no source changes with a macro of its own belong here.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
