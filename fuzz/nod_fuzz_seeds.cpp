// Writes the fuzz seed corpus: a tiny disc in every container and method.
// Usage: nod_fuzz_seeds <folder>; creates <folder>/<format>/<name>.
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/disc_image_fixture.h"

using namespace nodtest;

namespace {

// An existing file of the same name is overwritten. A file that cannot be opened is skipped
// without a message, so the remaining seeds are still written, while a folder that cannot be
// created throws.
void save(const std::filesystem::path& dir, const std::string& name, const Bytes& data) {
  std::filesystem::create_directories(dir);
  FILE* f = std::fopen((dir / name).c_str(), "wb");
  if (!f) return;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  ImageOptions o;
  o.tiny = true;
  o.size = 0x20000;
  const Image img = build_image(o);
  // The options carry over, so this second image differs from the first only in its padding
  // setting.
  o.padding = false;
  const Image bare = build_image(o);

  save(root / "plain", "tiny.iso", img.flat());
  save(root / "ciso", "tiny_32k.ciso", write_ciso(img, 0x8000));
  save(root / "ciso", "bare_32k.ciso", write_ciso(bare, 0x8000));
  save(root / "gcz", "tiny_32k.gcz", write_gcz(img, 0x8000));
  save(root / "gcz", "bare_16k.gcz", write_gcz(bare, 0x4000));
  // Indexed by the method constants below, so the order here must follow their values.
  const char* names[] = {"none", "purge", "bzip2", "lzma", "lzma2", "zstd"};
  for (uint32_t m = kNone; m <= kLzma2; ++m) {
    WiaOptions w;
    w.method = m;
    save(root / "wia", std::string("tiny_") + names[m] + ".wia", write_wia(img, w));
    // The same options are reused with a split at 0x10000, half of the 0x20000 size set above.
    w.splits = {0x10000};
    save(root / "wia", std::string("split_") + names[m] + ".wia", write_wia(bare, w));
  }
  for (uint32_t m : {kNone, kBzip2, kLzma, kLzma2, kZstd}) {
    WiaOptions w;
    w.rvz = true;
    w.method = m;
    w.chunk = 0x8000;
    save(root / "rvz", std::string("tiny_") + names[m] + ".rvz", write_wia(img, w));
    // The chunk grows from 0x8000 to 0x20000, the size requested for the image.
    w.chunk = 0x20000;
    w.zstd_content_size = false;
    save(root / "rvz", std::string("whole_") + names[m] + ".rvz", write_wia(img, w));
  }
  return 0;
}
