// The Linux half of the studio's services: clocks, the process's counters from /proc and
// getrusage, the log file's exclusive creation and standard error, the program image, the
// machine's facts, error texts and the fixed C.UTF-8 locale of the text helpers.
#include <algorithm>

#include "services_sys.h"

#include "doredo/svg.hpp"

#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <locale.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string_view>
#include <string>

namespace studio::sys {
namespace {

uint64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// The number after "Name:" on a line of a /proc file; -1 when the line is missing.
double field_value(const std::string& status, const char* name) {
  const std::string key = std::string("\n") + name + ":";
  size_t at = status.find(key);
  if (at == std::string::npos) {
    if (status.compare(0, key.size() - 1, key.c_str() + 1) != 0) return -1;
    at = 0;
  } else {
    at += 1;
  }
  at += key.size() - 1;
  return strtod(status.c_str() + at, nullptr);
}

std::string read_small_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  char buf[4096];
  // /proc files are small; 64 KiB is more than any of them holds.
  while (text.size() < 65536 && in.read(buf, sizeof buf).gcount() > 0) text.append(buf, size_t(in.gcount()));
  return text;
}

locale_t c_utf8() {
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
  }();
  return loc;
}

int note_load_address(dl_phdr_info* info, size_t, void* data) {
  *static_cast<uint64_t*>(data) = uint64_t(info->dlpi_addr);
  return 1;  // the first object is the program itself
}

}  // namespace

uint32_t tick_ms() { return uint32_t(monotonic_ms()); }

double uptime_seconds() { return double(monotonic_ms()) / 1000.0; }

LocalTime local_time() {
  const time_t now = time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

bool memory_usage(Usage& out) {
  const std::string status = read_small_file("/proc/self/status");
  const double rss = field_value(status, "VmRSS"), hwm = field_value(status, "VmHWM");
  const double anon = field_value(status, "RssAnon"), swap = field_value(status, "VmSwap");
  if (rss < 0 || hwm < 0 || anon < 0) return false;
  out.working_mb = rss / 1024.0;
  out.peak_mb = hwm / 1024.0;
  out.private_mb = (anon + (swap > 0 ? swap : 0)) / 1024.0;
  return true;
}

bool io_from_proc(const std::string& text, double& read_mb, double& written_mb) {
  // The storage counters, not rchar and wchar: those count every socket too, and the
  // window system's socket alone moves gigabytes while the studio sits idle.
  const std::string io = "\n" + text;
  const double r = field_value(io, "read_bytes"), w = field_value(io, "write_bytes");
  if (r < 0 || w < 0) return false;
  const double cancelled = field_value(io, "cancelled_write_bytes");
  read_mb = r / 1048576.0;
  written_mb = std::max(0.0, w - std::max(0.0, cancelled)) / 1048576.0;
  return true;
}

bool io_usage(double& read_mb, double& written_mb) {
  return io_from_proc(read_small_file("/proc/self/io"), read_mb, written_mb);
}

bool cpu_times(uint64_t& busy_100ns, uint64_t& wall_100ns, unsigned& processors) {
  rusage ru{};
  if (getrusage(RUSAGE_SELF, &ru) != 0) return false;
  const auto to100ns = [](const timeval& tv) { return uint64_t(tv.tv_sec) * 10000000u + uint64_t(tv.tv_usec) * 10u; };
  busy_100ns = to100ns(ru.ru_utime) + to100ns(ru.ru_stime);
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  wall_100ns = uint64_t(ts.tv_sec) * 10000000u + uint64_t(ts.tv_nsec) / 100u;
  processors = logical_processors();
  return true;
}

bool gpu_memory_from_fdinfo(const std::vector<std::string>& fdinfo, double& mb) {
  // A client's figures, the largest seen: a descriptor duplicated from another shows the
  // same client and the same memory.
  std::map<std::string, double> by_client;
  for (size_t k = 0; k < fdinfo.size(); ++k) {
    const std::string& text = fdinfo[k];
    if (text.find("drm-driver:") == std::string::npos) continue;
    std::string client = "#" + std::to_string(k);
    double total = 0, memory = 0;
    bool has_total = false, has_memory = false;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + at, end - at);
      at = end + 1;
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string_view key = line.substr(0, colon);
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      if (key == "drm-client-id") {
        client = std::string(value);
        continue;
      }
      const bool is_total = key.starts_with("drm-total-"), is_memory = key.starts_with("drm-memory-");
      if (!is_total && !is_memory) continue;
      uint64_t n = 0;
      size_t i = 0;
      while (i < value.size() && value[i] >= '0' && value[i] <= '9' && n < (uint64_t(1) << 52))
        n = n * 10 + uint64_t(value[i++] - '0');
      if (i == 0) continue;
      while (i < value.size() && value[i] == ' ') ++i;
      const std::string_view unit = value.substr(i);
      const double bytes = double(n) * (unit.starts_with("GiB")   ? 1073741824.0
                                        : unit.starts_with("MiB") ? 1048576.0
                                        : unit.starts_with("KiB") ? 1024.0
                                                                  : 1.0);
      (is_total ? total : memory) += bytes;
      (is_total ? has_total : has_memory) = true;
    }
    // Newer drivers name each region's total; older ones only its memory, meaning the same.
    if (!has_total && !has_memory) continue;
    double& kept = by_client[client];
    kept = std::max(kept, has_total ? total : memory);
  }
  if (by_client.empty()) return false;
  double sum = 0;
  for (const auto& [client, bytes] : by_client) sum += bytes;
  mb = sum / 1048576.0;
  return true;
}

bool gpu_memory_mb(double& mb) {
  std::vector<std::string> texts;
  std::error_code ec;
  std::filesystem::directory_iterator it("/proc/self/fdinfo", ec), end;
  // A process holds a few dozen files; the bound keeps a crowded one cheap.
  for (size_t n = 0; !ec && it != end && n < 4096; it.increment(ec), ++n)
    texts.push_back(read_small_file(it->path().c_str()));
  return gpu_memory_from_fdinfo(texts, mb);
}

FILE* create_exclusive(const std::filesystem::path& path, bool& existed) {
  existed = false;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    existed = errno == EEXIST;
    return nullptr;
  }
  FILE* f = fdopen(fd, "a");
  if (!f) close(fd);
  return f;
}

bool standard_error_unused() {
  struct stat err {};
  if (fstat(2, &err) != 0) return true;
  struct stat null {};
  if (stat("/dev/null", &null) != 0) return false;
  return S_ISCHR(err.st_mode) && err.st_rdev == null.st_rdev;
}

bool join_standard_error(FILE* file) {
  fflush(stderr);
  return dup2(fileno(file), 2) == 2;
}

uint64_t image_load_address() {
  static const uint64_t address = [] {
    uint64_t a = 0;
    dl_iterate_phdr(note_load_address, &a);
    return a;
  }();
  return address;
}

uint32_t image_link_time() {
  // An ELF file keeps no link time: the program file's last write is when the linker made it.
  struct stat st {};
  if (stat("/proc/self/exe", &st) != 0) return 0;
  return uint32_t(uint64_t(st.st_mtime));
}

std::string cpu_name() {
  const std::string info = read_small_file("/proc/cpuinfo");
  size_t at = info.find("model name");
  if (at == std::string::npos) return {};
  at = info.find(':', at);
  if (at == std::string::npos) return {};
  const size_t end = info.find('\n', at);
  return info.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

unsigned logical_processors() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? unsigned(n) : 0u;
}

bool memory_total(double& total_gb, double& free_gb) {
  const std::string info = "\n" + read_small_file("/proc/meminfo");
  const double total = field_value(info, "MemTotal"), avail = field_value(info, "MemAvailable");
  if (total < 0 || avail < 0) return false;
  total_gb = total / 1048576.0;
  free_gb = avail / 1048576.0;
  return true;
}

std::string os_text() {
  utsname u{};
  std::string text = uname(&u) == 0 ? std::string("Linux ") + u.release : std::string("Linux");
  const std::string release = read_small_file("/etc/os-release");
  size_t at = release.find("PRETTY_NAME=");
  if (at != std::string::npos) {
    at += 12;
    size_t end = release.find('\n', at);
    std::string name = release.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (!name.empty()) text += " (" + name.substr(0, 63) + ")";
  }
  return text;
}

std::u16string error_text(int error) {
  char buf[256] = {};
  const char* msg = strerror_r(error, buf, sizeof buf);
  std::u16string out;
  if (!msg) return out;
  // The message is ASCII in every locale this program sets (it never calls setlocale).
  for (const char* p = msg; *p; ++p) out += char16_t(uint8_t(*p));
  if (strncmp(msg, "Unknown error", 13) == 0) return {};
  return out;
}

bool svg_pixels(const std::string& svg, int size, std::vector<uint8_t>& rgba) {
  return doredo::svg::render_premultiplied(svg, size, rgba);
}

char32_t to_upper(char32_t c) { return char32_t(towupper_l(wint_t(c), c_utf8())); }
char32_t to_lower(char32_t c) { return char32_t(towlower_l(wint_t(c), c_utf8())); }
bool is_alnum(char32_t c) { return iswalnum_l(wint_t(c), c_utf8()) != 0; }

}  // namespace studio::sys
