// Makes a folder of a test's own refuse new files, to show what a write that fails does.
// The folder's mode stops ordinary users; the superuser, whom modes don't stop, is stopped
// by the immutable flag where the file system has one. A probe file shows whether the
// refusal holds; a test skips when it can't be made.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace vask_test {

class RefuseWrites {
 public:
  explicit RefuseWrites(const std::string& folder) : folder_(folder) {
    chmod(folder_.c_str(), 0555);
    if (!holds()) set_immutable(true);
    held_ = holds();
    if (!held_) undo();
  }
  ~RefuseWrites() { undo(); }
  RefuseWrites(const RefuseWrites&) = delete;
  RefuseWrites& operator=(const RefuseWrites&) = delete;
  bool held() const { return held_; }

 private:
  bool holds() const {
    const std::string probe = folder_ + "/.probe";
    const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) return true;
    close(fd);
    unlink(probe.c_str());
    return false;
  }
  void set_immutable(bool on) {
    const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      if (ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
    }
    close(fd);
  }
  void undo() {
    if (immutable_) set_immutable(false);
    chmod(folder_.c_str(), 0755);
  }

  std::string folder_;
  bool held_ = false;
  bool immutable_ = false;
};

}  // namespace vask_test
