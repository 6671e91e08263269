// The plain image (.iso/.gcm): the disc byte for byte.
#include "internal.h"

namespace nod {

namespace {

// Serves the image straight from the stream it owns, with no unit lookup or cache. Disc offsets
// equal file offsets, so read() passes them on unchanged and Stream::read rejects a range past the
// end.
class PlainContainer final : public Container {
 public:
  explicit PlainContainer(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {
    disc_size_ = stream_->size();
    // The file's length is the disc's size, so an oversized file is refused here.
    if (disc_size_ > kMaxDiscSize) fail_format("plain image: the file is too large for a disc");
  }
  const char* format() const override { return "plain image"; }
  void read(uint64_t off, uint8_t* out, size_t len) override { stream_->read(off, out, len); }

 private:
  std::unique_ptr<Stream> stream_;
};

}  // namespace

std::unique_ptr<Container> open_plain(std::unique_ptr<Stream> stream) {
  return std::make_unique<PlainContainer>(std::move(stream));
}

}  // namespace nod
