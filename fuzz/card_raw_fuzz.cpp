// Fuzz target: raw card images. The input is the image file (the system area is padded
// to its five blocks); the card is opened, every directory entry is looked at and read,
// GCI copies are taken out, and a new save is created, written, committed and deleted
// on whatever the tables say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "doredo/card/CardRawFile.hpp"
#include "fuzz_scratch.h"

using namespace doredo::card;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  if (image.size() < 5 * BlockSize) image.resize(5 * BlockSize, 0xFF);
  const std::filesystem::path path = vaskfuzz::scratch() / "card.raw";
  vaskfuzz::write_file(path, image.data(), image.size());

  CardRawFile card;
  card.InitCard("RQ4E", "01");
  if (!card.open(path)) return 0;
  int32_t bytes = 0, files = 0;
  card.getFreeBlocks(bytes, files);
  std::vector<uint8_t> buffer(64 * 1024);
  for (uint32_t i = 0; i < 127; ++i) {
    CardStat stat{};
    if (card.getStatus(i, stat) != ECardResult::READY) continue;
    FileHandle fh;
    if (card.openFile(i, fh) != ECardResult::READY) continue;
    (void)card.fileRead(fh, buffer.data(), std::min<size_t>(stat.x20_length, buffer.size()));
    card.seek(fh, int32_t(stat.x20_length) - 1, SeekOrigin::Begin);
    (void)card.fileRead(fh, buffer.data(), 2);
    char name[33] = {};
    std::copy_n(stat.x0_fileName, 32, name);
    (void)card.extractGci(name, buffer.data(), buffer.size());
    (void)card.closeFile(fh);
  }
  for (FileHandle fh = card.firstFile(); fh; fh = card.nextFile(fh)) (void)card.getFilename(fh);

  FileHandle fresh;
  if (card.createFile("fuzz", 2 * BlockSize, fresh) == ECardResult::READY) {
    (void)card.fileWrite(fresh, buffer.data(), 2 * BlockSize);
    (void)card.closeFile(fresh);
    (void)card.commit();
    (void)card.deleteFile("fuzz");
  }
  (void)card.deleteFile(0u);
  card.close();
  return 0;
}
