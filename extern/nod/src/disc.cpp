// Format detection, the disc header and the data partition's system files.
#include "disc.h"

#include <cstring>

namespace nod {

namespace {

constexpr uint32_t kConsoleMagic = 0xC2339F3D;
constexpr uint32_t kLaterConsoleMagic = 0x5D1C9EA3;
constexpr uint64_t kBi2Offset = 0x440;
constexpr uint64_t kApploaderOffset = 0x2440;
// bi2 ends here: 0x440 + 0x2000 = 0x2440, so Disc's size check covers both the header and bi2.
constexpr uint64_t kSystemAreaEnd = kApploaderOffset;
constexpr uint64_t kMaxApploaderSize = 1 << 20;
constexpr uint64_t kMaxDolSize = 32 << 20;  // the console has 24 MiB of memory
constexpr uint64_t kMaxFstSize = 32 << 20;

// Checks the range before allocating, so the buffer is never larger than the disc. That can still
// be gigabytes, so callers first cap the sizes they take from the image.
std::vector<uint8_t> read_disc(Container& c, uint64_t off, uint64_t len, const char* what) {
  if (!range_inside(off, len, c.disc_size()))
    fail_format(std::string(what) + " at " + hex(off) + " (" + hex(len) + " bytes) lies past the end of the disc");
  std::vector<uint8_t> out(static_cast<size_t>(len));
  c.read(off, out.data(), out.size());
  return out;
}

}  // namespace

// Container magics sit at offset 0 and are tried before the disc magic at 0x1C. A stream shorter
// than 0x20 bytes is read only as far as it goes, and the tests on n keep the zero filler in head
// from being judged. The chosen reader takes over the stream.
std::unique_ptr<Container> open_container(std::unique_ptr<Stream> stream) {
  uint8_t head[0x20] = {};
  const size_t n = size_t(std::min<uint64_t>(stream->size(), sizeof head));
  stream->read(0, head, n);
  if (n >= 4 && std::memcmp(head, "CISO", 4) == 0) return open_ciso(std::move(stream));
  if (n >= 4 && load_le32(head) == 0xB10BC001) return open_gcz(std::move(stream));
  if (n >= 4 && std::memcmp(head, "WIA\x01", 4) == 0) return open_wia(std::move(stream), false);
  if (n >= 4 && std::memcmp(head, "RVZ\x01", 4) == 0) return open_wia(std::move(stream), true);
  if (n == sizeof head && load_be32(head + 0x1C) == kConsoleMagic) return open_plain(std::move(stream));
  if (n == sizeof head && load_be32(head + 0x18) == kLaterConsoleMagic)
    fail(NOD_RESULT_ERR_UNSUPPORTED, "images of the later console are not supported");
  fail(NOD_RESULT_ERR_FORMAT, "not a disc image of the console (no known container or disc magic)");
}

Disc::Disc(std::unique_ptr<Container> c) : container(std::move(c)) {
  const std::string fmt = container->format();
  if (container->disc_size() < kSystemAreaEnd)
    fail_format(fmt + ": the disc (" + hex(container->disc_size()) + " bytes) is too small to hold its system area");
  container->read(0, header, sizeof header);
  // A container is recognised by its own magic alone, so the disc inside it is first judged here.
  // The later console is tested first, to be reported as unsupported and not as damaged.
  if (load_be32(header + 0x18) == kLaterConsoleMagic)
    fail(NOD_RESULT_ERR_UNSUPPORTED, fmt + ": images of the later console are not supported");
  if (load_be32(header + 0x1C) != kConsoleMagic) fail_format(fmt + ": the stored disc has no disc header magic");
}

Partition::Partition(std::shared_ptr<Disc> d) : disc(std::move(d)) {
  Container& c = *disc->container;
  const uint64_t disc_size = c.disc_size();
  boot.assign(disc->header, disc->header + sizeof disc->header);
  bi2 = read_disc(c, kBi2Offset, 0x2000, "bi2");

  // Apploader: 32-byte header, code, trailer.
  std::vector<uint8_t> ah = read_disc(c, kApploaderOffset, 0x20, "the apploader header");
  // Added in 64 bits, since two large 32-bit sizes could wrap and pass the limit. Code of 0x1800
  // and a trailer of 0x200 give 0x1A20.
  const uint64_t apploader_size = 0x20 + uint64_t(load_be32(ah.data() + 0x14)) + load_be32(ah.data() + 0x18);
  if (apploader_size > kMaxApploaderSize) fail_format("the apploader size " + hex(apploader_size) + " is implausible");
  apploader = read_disc(c, kApploaderOffset, apploader_size, "the apploader");

  // Main executable: its length is the end of its furthest section.
  const uint64_t dol_off = load_be32(boot.data() + 0x420);
  std::vector<uint8_t> dh = read_disc(c, dol_off, 0x100, "the main executable's header");
  uint64_t dol_size = 0x100;
  for (int i = 0; i < 18; ++i) {
    const uint64_t off = load_be32(dh.data() + 4 * i), size = load_be32(dh.data() + 0x90 + 4 * i);
    // An empty section may hold offset 0, which the header test would reject.
    if (size == 0) continue;
    if (off < 0x100) fail_format("section " + std::to_string(i) + " of the main executable overlaps its header");
    if (!range_inside(dol_off + off, size, disc_size))
      fail_format("section " + std::to_string(i) + " of the main executable lies past the end of the disc");
    // Sections may come in any order, so the furthest end wins: 0x100 + 0x2000 and 0x2100 + 0x500
    // give 0x2600.
    dol_size = std::max(dol_size, off + size);
  }
  if (dol_size > kMaxDolSize) fail_format("the main executable's size " + hex(dol_size) + " is implausible");
  dol = read_disc(c, dol_off, dol_size, "the main executable");

  // File system table.
  const uint64_t fst_off = load_be32(boot.data() + 0x424), fst_size = load_be32(boot.data() + 0x428);
  // validate_fst reads the root entry unconditionally, hence the minimum of one 12-byte entry.
  if (fst_size < 12 || fst_size > kMaxFstSize) fail_format("the file table size " + hex(fst_size) + " is implausible");
  fst = read_disc(c, fst_off, fst_size, "the file table");
  validate_fst(disc_size);
}

// Checks the table once, so that entry() and name() can index it without tests. An entry is a type
// byte, a 24-bit name offset, then offset and size for a file, or parent index and end index for a
// directory. names points into fst, so fst must not be resized afterwards.
void Partition::validate_fst(uint64_t disc_size) {
  const uint8_t* t = fst.data();
  const uint64_t size = fst.size();
  if (t[0] != 1) fail_format("file table: the root entry is not a directory");
  const uint64_t n = load_be32(t + 8);
  if (n < 1 || n > size / 12)
    fail_format("file table: the entry count " + std::to_string(n) + " does not fit the table");
  count = uint32_t(n);
  names = t + 12 * n;
  names_size = size - 12 * n;
  // A name is terminated when some NUL follows its start inside the table.
  uint64_t last_nul = names_size;  // names_size means none
  for (uint64_t i = names_size; i > 0; --i) {
    if (names[i - 1] == 0) {
      last_nul = i - 1;
      break;
    }
  }
  // A directory being walked: its own index and that of the first entry after its contents.
  struct Open {
    uint32_t index;
    uint64_t next;
  };
  // With n = 5, a directory at 1 ending at 4 holds 2 and 3; at i = 4 it is popped and the root is
  // the parent again. The root stays, because i is below n.
  std::vector<Open> stack{{0, n}};
  for (uint32_t i = 1; i < n; ++i) {
    const uint8_t* e = t + 12 * uint64_t(i);
    while (i >= stack.back().next) stack.pop_back();  // the root's range covers all
    const uint64_t name_off = (uint64_t(e[1]) << 16) | (uint64_t(e[2]) << 8) | e[3];
    if (name_off >= names_size)
      fail_format("file table: the name of entry " + std::to_string(i) + " lies outside the name table");
    if (last_nul == names_size || name_off > last_nul)
      fail_format("file table: the name of entry " + std::to_string(i) + " is not NUL-terminated");
    const uint64_t a = load_be32(e + 4), b = load_be32(e + 8);
    if (e[0] == 0) {
      if (!range_inside(a, b, disc_size))
        fail_format("file table: file " + std::to_string(i) + " lies past the end of the disc");
    } else if (e[0] == 1) {
      if (a != stack.back().index)
        fail_format("file table: directory " + std::to_string(i) + " names the wrong parent");
      // An end of i + 1 is an empty directory. Ends must lie past i and within the parent, which
      // keeps the ranges nested and means that jumping to an end moves forward.
      if (b <= i || b > stack.back().next)
        fail_format("file table: directory " + std::to_string(i) + " ends outside its parent");
      stack.push_back({i, b});
    } else {
      fail_format("file table: entry " + std::to_string(i) + " has the unknown type " + std::to_string(e[0]));
    }
  }
}

}  // namespace nod
