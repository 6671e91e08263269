// What the log and the watches share inside the services library: the judgement of a
// finished log, and the watches' restart with the first sample when a log opens.
#pragma once

#include <filesystem>
#include <string>

#include "studio/log.h"

namespace studio {

void watch_restart(const Usage& sample);

namespace log_detail {
// Whether "[exit] clean" at `at` of a log's tail is the area of a line of its own.
bool exit_line_at(const std::string& tail, size_t at);
bool ended_cleanly(const std::filesystem::path& path);
}  // namespace log_detail

}  // namespace studio
