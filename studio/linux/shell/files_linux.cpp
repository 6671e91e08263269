// Listings, copies, renames, volumes and free space through POSIX calls; the trash and the
// file manager through GIO (the file manager's ShowItems over the session bus, else the
// folder opened by SDL).
#include "studio/files_sys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <SDL3/SDL_error.h>
#include <gio/gio.h>

#include "pc_desktop.h"

#include "doredo/io.hpp"
#include "studio/lang.h"
#include "studio/text_util.h"

namespace studio::sys {

namespace {

// Provides the studio's file operations as free functions that report failure through their return
// value, with the reason in an error string where the caller passes one. They share only this
// pointer to replacement functions. rename_file(), free_bytes() and show_in_file_manager() ask it
// first and use the system when it or the member concerned is null; the others go straight to the
// system.
const FileProbes* s_probes = nullptr;

// The system's words for an error, as every failure of the studio is reported.
std::string errno_text(int e) { return narrow(system_error(e)); }

}  // namespace

// Keeps the pointer, not a copy, so the object must outlive its use here. Passing null returns to
// the real system calls.
void set_file_probes(const FileProbes* probes) { s_probes = probes; }

// Lists the regular files directly in the folder, in whatever order the system gives them. False
// means the folder could not be opened, while true with an empty list means it holds no such
// files. Entries that cannot be examined are passed over.
bool list_files(const std::filesystem::path& folder, std::vector<FileEntry>& out) {
  out.clear();
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return false;
  const int dfd = dirfd(d);
  while (dirent* e = readdir(d)) {
    struct stat st {};
    // With flags of 0 symbolic links are followed, so a link to a regular file is listed with its
    // target's size and time. Names are resolved against the open directory, which needs no joined
    // path.
    if (fstatat(dfd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    // The time is in nanoseconds since the epoch: 2 seconds and 5 nanoseconds become 2000000005.
    // Seconds are widened to 64 bits before multiplying.
    out.push_back({e->d_name, uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
  }
  closedir(d);
  return true;
}

// Copies the contents only, into a new file with mode 0644 less the umask. total serves just to
// work out the percentage; with 0, pct is left alone and the copy still runs to the end of the
// source.
bool copy_file(const std::filesystem::path& from, const std::filesystem::path& to, uint64_t total,
               std::atomic<int>& pct, std::string& error) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = errno_text(errno);
    return false;
  }
  // O_EXCL makes an existing target an error, so a copy cannot overwrite a file.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    error = errno_text(errno);
    close(in);
    return false;
  }
  uint64_t done = 0;
  bool ok = true;
  for (;;) {
    // At most 16 MiB per call, so that pct can move during a large copy. Null offsets make both
    // descriptors advance by themselves. Of a 40 MiB file, the first full step brings pct to 40.
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, size_t(1) << 24, 0);
    if (n < 0) {
      error = errno_text(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    done += uint64_t(n);
    if (total > 0) pct.store(int(done * 100 / total));
  }
  // A write error can surface only when the data goes to disk, so success is not reported before
  // fsync() and close() have agreed.
  if (ok && fsync(out) != 0) {
    error = errno_text(errno);
    ok = false;
  }
  // close() stands on the left so that it runs even after a failure, while the test of ok keeps
  // the first error from being overwritten.
  if (close(out) != 0 && ok) {
    error = errno_text(errno);
    ok = false;
  }
  close(in);
  return ok;
}

bool rename_file(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (s_probes && s_probes->rename) {
    if (s_probes->rename(from, to)) return true;
    error = "the rename was refused";
    return false;
  }
  // An existing target is refused rather than replaced, and gets the system's own words for
  // EEXIST. Other failures take their text from SDL's last error.
  switch (doredo::io::rename_noreplace(from, to)) {
    case doredo::io::RenameOutcome::Renamed: return true;
    case doredo::io::RenameOutcome::TargetExists: error = errno_text(EEXIST); return false;
    default: error = SDL_GetError(); return false;
  }
}

bool same_volume(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {
  }, sb{};
  // A path that cannot be examined, such as a target not created yet, makes the answer false.
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

uint64_t free_bytes(const std::filesystem::path& folder) {
  if (s_probes && s_probes->free_bytes) return s_probes->free_bytes(folder);
  struct statvfs v {};
  if (statvfs(folder.c_str(), &v) != 0) return 0;
  // f_bavail counts blocks open to ordinary users, in units of f_frsize: 250000 blocks of 4096
  // bytes are 1024000000 bytes. Zero is returned both for a full volume and for a failed query.
  return uint64_t(v.f_bavail) * uint64_t(v.f_frsize);
}

// Null times set both the access and the modification time to now.
void touch_now(const std::filesystem::path& file) { utimensat(AT_FDCWD, file.c_str(), nullptr, 0); }

bool trash(const std::filesystem::path& file, std::string& error) {
  GFile* f = g_file_new_for_path(file.c_str());
  GError* e = nullptr;
  const bool ok = g_file_trash(f, nullptr, &e);
  if (!ok) error = e ? e->message : "the trash refused it";
  if (e) g_error_free(e);
  g_object_unref(f);
  return ok;
}

bool show_in_file_manager(const std::filesystem::path& dir, const std::filesystem::path& select) {
  if (s_probes && s_probes->show) return s_probes->show(dir, select);
  if (!select.empty()) {
    GError* e = nullptr;
    // e is still null after a successful connection, so it can be passed on to the call below;
    // GLib requires an error to be unset when handed over.
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e)) {
      gchar* uri = g_filename_to_uri((dir / select).c_str(), nullptr, nullptr);
      const gchar* uris[] = {uri, nullptr};
      // Waits at most 3 seconds for a file manager to answer. The floating variant is consumed by
      // the call, and no reply, for whatever reason, leads on to opening the folder.
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
          "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &e);
      g_free(uri);
      g_object_unref(bus);
      if (reply) {
        g_variant_unref(reply);
        return true;
      }
    }
    if (e) g_error_free(e);
  }
  // The folder alone goes the way the game program's folder buttons go, which finds out
  // whether the desktop has a file browser to hand it to.
  return pc_desktop_open_folder(dir.string().c_str()) != 0;
}

}  // namespace studio::sys
