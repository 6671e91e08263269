// Fuzz target: GCI files, as a folder card finds them and as a raw card takes them in.
// The input is one GCI file: it is placed in a card folder, which is opened, read,
// changed and committed; and it is inserted into a small formatted raw card image and
// taken out again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <vector>

#include "doredo/card/CardGciFolder.hpp"
#include "doredo/card/CardRawFile.hpp"
#include "fuzz_scratch.h"

using namespace doredo::card;
namespace fs = std::filesystem;

namespace {

// A formatted card of the smallest size, made once and copied for each input.
const std::vector<uint8_t>& blank_image() {
  static const std::vector<uint8_t> image = [] {
    const fs::path path = vaskfuzz::scratch() / "blank.raw";
    {
      CardRawFile card;
      card.InitCard("RQ4E", "01");
      (void)card.open(path);
      if (card.format(ECardSlot::SlotA, ECardSize::Card59Mb) != ECardResult::READY) std::abort();
      card.close();
    }
    std::vector<uint8_t> bytes(fs::file_size(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return bytes;
  }();
  return image;
}

void folder(const uint8_t* data, size_t size) {
  const fs::path dir = vaskfuzz::scratch() / "folder";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  vaskfuzz::write_file(dir / "01-RQ4E-save.gci", data, size);
  CardGciFolder card;
  card.InitCard("RQ4E", "01");
  if (!card.open(dir)) return;
  int32_t bytes = 0, files = 0;
  card.getFreeBlocks(bytes, files);
  std::vector<uint8_t> buffer(64 * 1024);
  CardStat stat{};
  if (card.getStatus(0u, stat) != ECardResult::READY) return;
  FileHandle fh;
  if (card.openFile(0u, fh) != ECardResult::READY) return;
  const size_t length = std::min<size_t>(stat.x20_length, buffer.size());
  (void)card.fileRead(fh, buffer.data(), length);
  card.seek(fh, 0, SeekOrigin::Begin);
  (void)card.fileWrite(fh, buffer.data(), std::min<size_t>(length, BlockSize));
  stat.x30_iconAddr = 0;
  (void)card.setStatus(fh, stat);
  (void)card.commit();
  (void)card.closeFile(fh);
  char name[33] = {};
  std::copy_n(stat.x0_fileName, 32, name);
  (void)card.renameFile(name, "fuzzed");
}

void raw(const uint8_t* data, size_t size) {
  const fs::path path = vaskfuzz::scratch() / "card.raw";
  const std::vector<uint8_t>& blank = blank_image();
  vaskfuzz::write_file(path, blank.data(), blank.size());
  CardRawFile card;
  card.InitCard("RQ4E", "01");
  if (!card.open(path) || !card.insertGci(data, size, true)) return;
  std::vector<uint8_t> back(size + BlockSize);
  for (FileHandle fh = card.firstFile(); fh; fh = card.nextFile(fh)) {
    const char* name = card.getFilename(fh);
    if (name != nullptr) (void)card.extractGci(name, back.data(), back.size());
  }
  card.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  folder(data, size);
  raw(data, size);
  return 0;
}
