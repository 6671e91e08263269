#include "io_sys.h"
#include "linux/io_sys_linux.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace doredo::io::sys {
namespace {

std::atomic<int> s_fallback{0};

RenameOutcome failed(int* error, int number) {
  *error = number;
  return RenameOutcome::Failed;
}

// What older kernels and some file systems (network and FUSE ones among them) answer when
// they cannot rename without replacing; EINVAL is also the answer for a folder moved into
// itself, which the fallback then refuses in its own way.
bool flag_unsupported(int number) {
  return number == EINVAL || number == ENOSYS || number == EOPNOTSUPP || number == ENOTSUP;
}

// What a file system without hard links answers to link().
bool links_unsupported(int number) {
  return number == EPERM || number == EOPNOTSUPP || number == ENOTSUP || number == ENOSYS || number == EMLINK;
}

// Claims the name with an empty placeholder that only this call can have made (O_EXCL,
// mkdir), then renames over it: a rename may replace what we made ourselves. Another
// program that tries the name meanwhile finds it taken; a reader may see the empty
// placeholder for that moment.
RenameOutcome claim_then_rename(const char* from, const char* to, bool folder, int* error) {
  if (folder) {
    if (mkdir(to, 0700) != 0) return errno == EEXIST ? RenameOutcome::TargetExists : failed(error, errno);
  } else {
    const int fd = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? RenameOutcome::TargetExists : failed(error, errno);
    close(fd);
  }
  if (rename(from, to) == 0) return RenameOutcome::Renamed;
  const int number = errno;
  if (folder) {
    rmdir(to);
  } else {
    unlink(to);
  }
  return failed(error, number);
}

}  // namespace

void force_rename_fallback(RenameFallback fallback) { s_fallback.store(static_cast<int>(fallback)); }

RenameOutcome rename_noreplace(const char* from, const char* to, int* error) {
  const int fallback = s_fallback.load();
  if (fallback < static_cast<int>(RenameFallback::NoRenameFlag)) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return RenameOutcome::Renamed;
    if (errno == EEXIST) return RenameOutcome::TargetExists;
    if (!flag_unsupported(errno)) return failed(error, errno);
  }
  struct stat st {};
  if (lstat(from, &st) != 0) return failed(error, errno);
  const bool folder = S_ISDIR(st.st_mode);
  if (!folder && fallback < static_cast<int>(RenameFallback::NoRenameFlagNorLinks)) {
    // A second name for the file fails when the name is taken; dropping the first name
    // then completes the move.
    if (link(from, to) == 0) {
      if (unlink(from) == 0) return RenameOutcome::Renamed;
      const int number = errno;
      unlink(to);
      return failed(error, number);
    }
    if (errno == EEXIST) return RenameOutcome::TargetExists;
    if (!links_unsupported(errno)) return failed(error, errno);
  }
  return claim_then_rename(from, to, folder, error);
}

int sync_descriptor(int descriptor) { return fsync(descriptor) == 0 ? 0 : errno; }

void sync_folder(const char* folder) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)fsync(fd);
    close(fd);
  }
}

}  // namespace doredo::io::sys
