// Parsing an archive in place: relocation to console addresses, the section pointers, the
// public lookup, and refusal of a damaged archive with its one line and an unchanged buffer.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kpl/archive.h"

namespace {

// Assembles small big-endian archives byte by byte in a static buffer, parses them in place and
// checks the resulting record, the lookups and the refusals. Parsing overwrites relocated slots,
// so each test calls build again before it parses, and the damage cases alter the bytes or the
// size between those two steps.
void put32(uint8_t* b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}
uint32_t get32(const uint8_t* b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The buffer an archive is parsed in: the test program's data lies below 4 GB, as the
// console addresses the relocation stores need.
alignas(32) uint8_t s_buffer[256];

// 32-byte header, 32-byte data block (slot 4 holds 16, slot 8 holds 20 but is not
// relocated), one relocation, publics `names` (offsets 16, then 24), their names.
size_t build(const std::vector<std::string>& names) {
  memset(s_buffer, 0, sizeof s_buffer);
  uint8_t* data = s_buffer + 32;
  put32(data, 4, 16);
  put32(data, 8, 20);
  // The relocation table follows the 32-byte header and 32-byte data block, hence 64; its single
  // entry names slot 4.
  size_t at = 64;
  put32(s_buffer, at, 4);
  at += 4;
  std::string symbols;
  for (size_t i = 0; i < names.size(); ++i) {
    put32(s_buffer, at, uint32_t(16 + 8 * i));
    // The name offset counts from the start of the symbol area and is taken before the name is
    // appended: "scene" gets 0, "camera" gets 6, after five letters and a zero.
    put32(s_buffer, at + 4, uint32_t(symbols.size()));
    at += 8;
    symbols += names[i];
    symbols += '\0';
  }
  memcpy(s_buffer + at, symbols.data(), symbols.size());
  at += symbols.size();
  // The header comes last because the total size is known only now: 97 bytes for "scene" and
  // "camera", 82 for "scene" alone.
  put32(s_buffer, 0, uint32_t(at));
  put32(s_buffer, 4, 32);
  put32(s_buffer, 8, 1);
  put32(s_buffer, 12, uint32_t(names.size()));
  return at;
}

TEST(KplArchive, RelocatesNamedSlotsToConsoleAddresses) {
  const size_t size = build({"scene", "camera"});
  KPL_Archive archive;
  ASSERT_EQ(KPL_ArchiveParse(&archive, s_buffer, uint32_t(size)), 0);
  const uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(s_buffer + 32));
  EXPECT_EQ(archive.data, s_buffer + 32);
  EXPECT_EQ(archive.reloc_info, s_buffer + 64);
  EXPECT_EQ(archive.public_info, s_buffer + 68);
  EXPECT_EQ(archive.extern_info, nullptr);
  // One relocation of 4 bytes puts the publics at 68, and two public entries of 8 bytes put the
  // names at 84.
  EXPECT_EQ(archive.symbols, s_buffer + 84);
  EXPECT_EQ(get32(archive.data, 4), base + 16);
  EXPECT_EQ(get32(archive.data, 8), 20u);
  EXPECT_EQ(KPL_ArchiveGetPublicAddress(&archive, "scene"), archive.data + 16);
  EXPECT_EQ(KPL_ArchiveGetPublicAddress(&archive, "camera"), archive.data + 24);
  EXPECT_EQ(KPL_ArchiveGetPublicAddress(&archive, "light"), nullptr);
}

TEST(KplArchive, FirstOfTwoEqualNamesWins) {
  const size_t size = build({"model", "model"});
  KPL_Archive archive;
  ASSERT_EQ(KPL_ArchiveParse(&archive, s_buffer, uint32_t(size)), 0);
  EXPECT_EQ(KPL_ArchiveGetPublicAddress(&archive, "model"), archive.data + 16);
}

TEST(KplArchive, WithoutSymbolAreaLookupsFindNothing) {
  // With no names the archive ends right after the relocation table, at byte 68, and parsing still
  // succeeds.
  const size_t size = build({});
  KPL_Archive archive;
  ASSERT_EQ(KPL_ArchiveParse(&archive, s_buffer, uint32_t(size)), 0);
  EXPECT_EQ(archive.symbols, nullptr);
  EXPECT_EQ(KPL_ArchiveGetPublicAddress(&archive, "model"), nullptr);
}

// A case may change the buffer or, through the reference, only the size passed to the parser; line
// is a fragment expected in the output.
struct Bad {
  const char* name;
  void (*damage)(size_t& size);
  const char* line;
};

class KplArchiveDamage : public testing::TestWithParam<Bad> {};

TEST_P(KplArchiveDamage, GivesMinusOneItsLineAndAnUnchangedBuffer) {
  size_t size = build({"scene"});
  GetParam().damage(size);
  // The copy is taken after the damage, so the comparison shows that a refused parse relocated
  // nothing.
  std::vector<uint8_t> before(s_buffer, s_buffer + sizeof s_buffer);
  testing::internal::CaptureStdout();
  KPL_Archive archive;
  EXPECT_EQ(KPL_ArchiveParse(&archive, s_buffer, uint32_t(size)), -1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(GetParam().line), std::string::npos) << out;
  EXPECT_EQ(std::vector<uint8_t>(s_buffer, s_buffer + sizeof s_buffer), before);
}

// With one public, byte 64 is the relocation entry, 68 the public's offset and 72 its name offset;
// byte 36 is slot 4 of the data. A slot at 30 would need bytes 30 to 33 of a 32-byte block, offset
// 32 is one past its end, and 99 lies beyond the six-byte name area.
const Bad kBad[] = {
    {"BufferShorterThanHeaderSays", [](size_t& size) { size -= 1; }, "its header says"},
    {"SlotOutsideData", [](size_t&) { put32(s_buffer, 64, 30); }, "relocation slot 0"},
    {"TargetOutsideData", [](size_t&) { put32(s_buffer, 36, 0x100); }, "relocation target 0"},
    {"PublicOutsideData", [](size_t&) { put32(s_buffer, 68, 32); }, "public offset 0"},
    {"NameOutsideArea", [](size_t&) { put32(s_buffer, 72, 99); }, "public name 0"},
};

INSTANTIATE_TEST_SUITE_P(Each, KplArchiveDamage, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<Bad>& info) { return std::string(info.param.name); });

TEST(KplArchive, ADataBlockAbove4GBStopsNamingTheWorldObjectSource) {
  const size_t size = build({"scene"});
  void* high = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(high, MAP_FAILED);
  // The kernel picks the mapping's address, so the test first makes sure that it really lies above
  // 4 GB.
  ASSERT_GT(reinterpret_cast<uintptr_t>(high), uintptr_t(0xFFFFFFFFu));
  memcpy(high, s_buffer, size);
  // This case ends the program instead of returning -1; it happens in a child process, so the
  // mapping is still there to unmap below.
  EXPECT_DEATH(
      {
        KPL_Archive archive;
        KPL_ArchiveParse(&archive, static_cast<uint8_t*>(high), uint32_t(size));
      },
      "does not fit in 32 bits at src/kpl/kpl_wobj:");
  munmap(high, 4096);
}

TEST(KplArchive, NullRecordIsRefused) { EXPECT_EQ(KPL_ArchiveParse(nullptr, s_buffer, 32), -1); }

}  // namespace
