// The archive soundness check: every kind of damage gives -1 and names its field, a sound
// archive gives 0, and the bytes are only read.
#include "kpl/archive_check.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

struct Entry {
  uint32_t offset;
  uint32_t name;
};

// An archive image laid out as the game's: header, data, relocations, publics, externs,
// names. The counts in the header may be overridden to make damage.
struct Image {
  Bytes data = Bytes(16, 0);
  std::vector<uint32_t> relocs;
  std::vector<Entry> publics;
  std::vector<Entry> externs;
  std::string names;

  Bytes build() const {
    Bytes b(32, 0);
    b.insert(b.end(), data.begin(), data.end());
    for (uint32_t r : relocs) put32(b, b.size(), r);
    for (const Entry& e : publics) {
      put32(b, b.size(), e.offset);
      put32(b, b.size(), e.name);
    }
    for (const Entry& e : externs) {
      put32(b, b.size(), e.offset);
      put32(b, b.size(), e.name);
    }
    b.insert(b.end(), names.begin(), names.end());
    put32(b, 0, uint32_t(b.size()));
    put32(b, 4, uint32_t(data.size()));
    put32(b, 8, uint32_t(relocs.size()));
    put32(b, 12, uint32_t(publics.size()));
    put32(b, 16, uint32_t(externs.size()));
    return b;
  }
};

// Data: a pointer slot at 4 holding 8; a public "model" at 8; an extern "x" at 12.
Image sound_image() {
  Image im;
  put32(im.data, 4, 8);
  im.relocs = {4};
  im.publics = {{8, 0}};
  im.externs = {{12, 6}};
  im.names = std::string("model\0x\0", 8);
  return im;
}

TEST(ArchiveCheck, SoundArchivePasses) {
  const Bytes b = sound_image().build();
  KPL_ArchiveFault fault{};
  EXPECT_EQ(KPL_ArchiveCheck(b.data(), b.size(), &fault), 0);
  EXPECT_EQ(KPL_ArchiveCheck(b.data(), b.size(), nullptr), 0);
}

TEST(ArchiveCheck, ArchiveWithoutSymbolAreaPasses) {
  Image im = sound_image();
  im.publics.clear();
  im.externs.clear();
  im.names.clear();
  const Bytes b = im.build();
  EXPECT_EQ(KPL_ArchiveCheck(b.data(), b.size(), nullptr), 0);
}

// The external table is located and never resolved: what its entries hold refuses nothing.
TEST(ArchiveCheck, ExternalEntriesAreNotRead) {
  for (auto apply : {+[](Bytes& b) { put32(b, 60, 0x80000000u); }, +[](Bytes& b) { put32(b, 64, 0x7FFFFFFFu); },
                     +[](Bytes& b) { b[75] = 'y'; }}) {
    Bytes b = sound_image().build();
    apply(b);
    EXPECT_EQ(KPL_ArchiveCheck(b.data(), b.size(), nullptr), 0);
  }
}

struct Damage {
  const char* name;
  void (*apply)(Bytes& b);
  const char* field;
};

class ArchiveCheckDamage : public testing::TestWithParam<Damage> {};

TEST_P(ArchiveCheckDamage, GivesMinusOneAndNamesTheField) {
  Bytes b = sound_image().build();
  GetParam().apply(b);
  const Bytes before = b;
  KPL_ArchiveFault fault{};
  EXPECT_EQ(KPL_ArchiveCheck(b.data(), b.size(), &fault), -1);
  ASSERT_NE(fault.field, nullptr);
  EXPECT_STREQ(fault.field, GetParam().field);
  EXPECT_EQ(b, before);
}

// Offsets of the sound image: data at 32 (16 bytes), relocations at 48 (one), publics at
// 52 (one), externs at 60 (one), names at 68 (8 bytes), 76 in all.
const Damage kDamages[] = {
    {"ShortHeader", [](Bytes& b) { b.resize(31); }, "header"},
    {"SizeDiffers", [](Bytes& b) { put32(b, 0, 1000); }, "file_size"},
    {"DataPastEnd", [](Bytes& b) { put32(b, 4, 0xFFFFFFF0u); }, "data_size"},
    {"RelocationsPastEnd", [](Bytes& b) { put32(b, 8, 0x40000000u); }, "nb_reloc"},
    {"PublicsPastEnd", [](Bytes& b) { put32(b, 12, 0x20000000u); }, "nb_public"},
    {"ExternsPastEnd", [](Bytes& b) { put32(b, 16, 3); }, "nb_extern"},
    {"SlotOutsideData", [](Bytes& b) { put32(b, 48, 14); }, "relocation slot"},
    {"SlotFarOutside", [](Bytes& b) { put32(b, 48, 0xFFFFFFFEu); }, "relocation slot"},
    {"TargetOutsideData", [](Bytes& b) { put32(b, 36, 16); }, "relocation target"},
    {"PublicOutsideData", [](Bytes& b) { put32(b, 52, 16); }, "public offset"},
    {"PublicNameOutside", [](Bytes& b) { put32(b, 56, 8); }, "public name"},
    {"NameNotTerminated",
     [](Bytes& b) {
       put32(b, 56, 6);  // the public now names "x", the last name
       b[75] = 'y';
     },
     "public name"},
};

INSTANTIATE_TEST_SUITE_P(Each, ArchiveCheckDamage, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(ArchiveCheck, SlotRelocatedTwiceOrOverlappingIsRefused) {
  for (uint32_t second : {4u, 6u}) {
    Image im = sound_image();
    put32(im.data, 4, 0);  // both slots hold offsets inside the block
    im.relocs = {4, second};
    const Bytes b = im.build();
    KPL_ArchiveFault fault{};
    EXPECT_EQ(KPL_ArchiveCheck(b.data(), b.size(), &fault), -1) << second;
    EXPECT_STREQ(fault.field, "relocation slot overlap");
  }
}

TEST(ArchiveCheck, NullBytesAreRefused) {
  KPL_ArchiveFault fault{};
  EXPECT_EQ(KPL_ArchiveCheck(nullptr, 64, &fault), -1);
  EXPECT_STREQ(fault.field, "header");
}

}  // namespace
