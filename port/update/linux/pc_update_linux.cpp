// The update client's system calls on Linux: utimensat, flock, /proc and libcurl.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <curl/curl.h>

#include "pc_update_sys.h"

namespace {

struct Transfer {
  PcUpdateSink sink;
  void* user;
  bool stopped;
};

// A return other than the size offered makes libcurl abort with a write error, so 0 is how a
// sink's refusal ends the transfer.
size_t on_data(char* data, size_t one, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  const size_t size = one * count;
  // Only a 200 answer's body reaches the sink; the caller checks the status afterwards.
  if (!t->sink(t->user, reinterpret_cast<const uint8_t*>(data), size)) {
    t->stopped = true;
    return 0;
  }
  return size;
}

void curl_once() {
  // A function-local static is initialised once even when threads race here, and libcurl's global
  // setup is done before the first handle is made.
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)started;
}

// Status lines of responses other than 200 carry no body the sink should see.
struct Gate {
  Transfer* transfer;
  CURL* curl;
};

size_t on_gated_data(char* data, size_t one, size_t count, void* user) {
  Gate* gate = static_cast<Gate*>(user);
  long status = 0;
  curl_easy_getinfo(gate->curl, CURLINFO_RESPONSE_CODE, &status);
  // Claiming the whole block keeps libcurl going: a 404 page is swallowed, the transfer ends with
  // CURLE_OK and the status can still be told apart as result 2.
  if (status != 200) return one * count;  // drained; the result says what happened
  return on_data(data, one, count, gate->transfer);
}

}  // namespace

bool pc_update_sys_look(const char* path, PcUpdateFileLook* out) {
  struct stat st {};
  if (stat(path, &st) != 0) return false;
  out->folder = S_ISDIR(st.st_mode);
  out->sec = st.st_mtim.tv_sec;
  out->nsec = st.st_mtim.tv_nsec;
  out->size = st.st_size;
  out->inode = st.st_ino;
  return true;
}

bool pc_update_sys_touch(const char* path) {
  // Only the write time moves; the access time is omitted. Nothing here creates the file, so a
  // missing one gives false.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  return utimensat(AT_FDCWD, path, times, 0) == 0;
}

// The lock belongs to the open file, so the system drops it when the process dies and a leftover
// lock file does not count as held. O_CLOEXEC keeps a program started meanwhile from inheriting
// it. -1 means held elsewhere or not openable.
int pc_update_sys_lock(const char* path) {
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void pc_update_sys_unlock(int handle) {
  if (handle < 0) return;
  flock(handle, LOCK_UN);
  close(handle);
}

bool pc_update_sys_lock_held(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared request is refused only by an exclusive holder, so two programs probing at once do
  // not take each other for a download.
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  if (!held) flock(fd, LOCK_UN);
  close(fd);
  return held;
}

bool pc_update_sys_other_running(const char* folder) {
  // The kernel names a program by its canonical path: the folder is compared the same way,
  // whether it was given relative, through a link or with "." and ".." parts.
  std::string canonical = folder;
  if (char* real = realpath(folder, nullptr)) {
    canonical = real;
    free(real);
    // The closing slash bounds the prefix: /x/app/ matches /x/app/bin/game but not /x/app2/game.
    if (canonical.empty() || canonical.back() != '/') canonical += '/';
  }
  const char* wanted = canonical.c_str();
  const size_t n = canonical.size();
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  const std::string self = std::to_string(getpid());
  bool found = false;
  while (struct dirent* e = readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9' || self == e->d_name) continue;
    char link[300];
    snprintf(link, sizeof link, "/proc/%s/exe", e->d_name);
    char target[4096];
    const ssize_t len = readlink(link, target, sizeof target - 1);
    // Kernel threads and processes of other users often give no readable link; they are passed
    // over and so not counted as running.
    if (len <= 0) continue;
    target[len] = 0;
    if (strncmp(target, wanted, n) == 0) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

int pc_update_sys_fetch_https(const char* url, const PcUpdateHttps* options, PcUpdateSink sink, void* user) {
  if (strncmp(url, "https://", 8) != 0) return 0;
  curl_once();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return 0;
  Transfer transfer{sink, user, false};
  Gate gate{&transfer, curl};
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Under 1 byte per second for 30 seconds ends the transfer. There is no limit on the whole time,
  // so a large archive on a slow line can still finish.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Velmaris-updater");
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 65536L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_gated_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &gate);
  if (options != nullptr && options->ca_file != nullptr && options->ca_file[0] != 0) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, options->ca_file);
  }
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // A good status alone is not enough: a transfer cut off halfway also answered 200, so the curl
  // result is looked at first.
  if (rc != CURLE_OK || transfer.stopped) return 0;
  if (status == 200) return 1;
  if (status == 404) return 2;
  return 0;
}

uint64_t pc_update_sys_now_1601(void) {
  // 11,644,473,600 seconds lie between 1601 and 1970.
  return uint64_t(time(nullptr)) + 11644473600ull;
}
