// The image file opened by its path: the Linux half of open_file_stream.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "../internal.h"

namespace nod {
namespace {

class FileStream final : public Stream {
 public:
  explicit FileStream(const char* path) {
    do {
      fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail(NOD_RESULT_ERR_IO, std::string("cannot open \"") + path + "\": " + std::strerror(errno));
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
      int e = errno;
      ::close(fd_);
      fail(NOD_RESULT_ERR_IO, std::string("cannot examine \"") + path + "\": " + std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd_);
      fail(NOD_RESULT_ERR_IO, std::string("\"") + path + "\" is not a regular file");
    }
    size_ = uint64_t(st.st_size);
  }
  ~FileStream() override { ::close(fd_); }

 protected:
  int64_t read_some(uint64_t off, void* buf, size_t len) override {
    // Large single reads are fine for pread, but stay below what it may refuse.
    len = std::min<size_t>(len, size_t(1) << 30);
    for (;;) {
      ssize_t got = ::pread(fd_, buf, len, off_t(off));
      if (got >= 0) return got;
      if (errno != EINTR) return -1;
    }
  }

 private:
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<Stream> open_file_stream(const char* path) { return std::make_unique<FileStream>(path); }

}  // namespace nod
