// Fuzz target: zip archives through the product's readers: the lookup of the one-file
// saves (pc_zip_find) and the update client's unpacker (pc_update_unzip_to), which takes
// the archive from a file and writes every entry it accepts into a folder of its own. The
// first byte chooses the name looked up. Nothing may be written outside that folder: the
// scratch folder around it must hold only the archive and the folder afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_scratch.h"
#include "pc_update_internal.h"
#include "pc_zip.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"app/version.txt", "a", "", "save/body.bin"};
  const char* name = kNames[size > 0 ? data[0] % 4 : 0];
  size_t found = 0;
  (void)pc_zip_find(data, size, name, &found);
  (void)pc_zip_is_zip(data, size);

  static const fs::path box = vaskfuzz::scratch() / "unpack";
  const fs::path archive = box / "release.zip.part";
  const fs::path out = box / "1.2.4.unpacking";
  std::error_code ec;
  fs::remove_all(box, ec);
  fs::create_directories(box, ec);
  vaskfuzz::write_file(archive, data, size);
  (void)pc_update_unzip_to(archive.string(), out.string() + "/");
  for (const auto& e : fs::directory_iterator(box, ec)) {
    if (e.path() != archive && e.path() != out) {
      std::fprintf(stderr, "the unpacker wrote outside its folder: %s\n", e.path().c_str());
      std::abort();
    }
  }
  return 0;
}
