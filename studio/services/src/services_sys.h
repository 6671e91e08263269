// What the studio's services need of the operating system, one function each; the Linux
// half lives in studio/linux/services/. The fronts hold the rules and every log line.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "studio/log.h"

namespace studio::sys {

uint32_t tick_ms();
double uptime_seconds();
struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime local_time();

// Memory figures of `out` (working, private, peak); false leaves them 0.
bool memory_usage(Usage& out);
// Read and written totals in MB; false leaves them 0.
bool io_usage(double& read_mb, double& written_mb);
// The same from the text of the process's I/O counters: what reached storage (less the
// writes a truncation cancelled); false when the counters are missing.
bool io_from_proc(const std::string& text, double& read_mb, double& written_mb);
bool cpu_times(uint64_t& busy_100ns, uint64_t& wall_100ns, unsigned& processors);
// The graphics memory this process holds on its GPUs, in MB; false when no driver reports it.
bool gpu_memory_mb(double& mb);
// The same from the texts of the process's open files' descriptions: the DRM drivers'
// memory figures of each client of a GPU (all its regions, each client once); false when
// none of them gives a figure.
bool gpu_memory_from_fdinfo(const std::vector<std::string>& fdinfo, double& mb);

// Creates the file, never replacing one (false when it exists or cannot be made).
FILE* create_exclusive(const std::filesystem::path& path, bool& existed);
// True when nothing useful receives standard error (it is closed or the null device).
bool standard_error_unused();
// Sends standard error into the open file.
bool join_standard_error(FILE* file);
uint64_t image_load_address();
// When the program image was linked, in seconds since 1970 (0 when it can't be told).
uint32_t image_link_time();

std::string cpu_name();
unsigned logical_processors();
bool memory_total(double& total_gb, double& free_gb);
std::string os_text();

// A size x size picture of the SVG text in premultiplied RGBA bytes (transparent when
// the text is not SVG); false when no picture can be made.
bool svg_pixels(const std::string& svg, int size, std::vector<uint8_t>& rgba);

std::u16string error_text(int error);
char32_t to_upper(char32_t c);
char32_t to_lower(char32_t c);
bool is_alnum(char32_t c);

}  // namespace studio::sys
