/*
 * Builds small big-endian modules in memory, passes them to OSLink and OSUnlink, and checks the
 * patched bytes, the words their start and end code store, and the line a refused module leaves on
 * standard error. A Spec describes a module, build() lays it out as an image, and the fixture's
 * link() hands that image to the linker; most tests begin with standard() and alter it by index.
 * The linker keeps slots, hooks and a resolver between calls, so SetUp() resets them, and the two
 * loops over altered modules call it again for each case. Tests that end the process, change its
 * folder or switch the linking mode run in a child process.
 */
#include "pc_rel_link.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

using vask_test::has;

// Modules and the main program's globals lie in the test program's data, below 4 GB.
alignas(32) uint8_t g_image[0x7000];
// One image more than the 16 modules that can be linked at once.
alignas(32) uint8_t g_images[17][0x400];
// Area for the zero-filled section. It is larger than the 0x40 bytes standard() needs, so a clear
// that goes too far shows in the rest.
alignas(32) uint8_t g_bss[0x100];
// The main-program global that the start code of standard() sets and its end code clears; zero
// means that nothing was published.
uint32_t g_published;
// Stands in no row table, so a scan can find it only by walking the program's globals.
uint32_t g_points_into_module;
uint32_t g_scan_word;
// Const, so it lies in read-only data: a relocation may name it, but start code may not store to
// it.
const uint32_t g_readonly = 7;

// Only its address matters here: a relocation writes it into module data, and one case makes it
// the target of a store.
extern "C" uint32_t native_fn(void) { return 42; }

// Drops the upper half of the pointer, so it gives a usable address only for objects below 4 GB.
uint32_t addr(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

// The cast on the first byte keeps the shift unsigned; a byte of 0x80 or more shifted by 24 would
// not fit an int.
uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
void put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// Console addresses used as keys for resolve(); they are not addresses of anything in this
// process.
constexpr uint32_t kMainGlobal = 0x80400000;
constexpr uint32_t kMainFunction = 0x80400100;
constexpr uint32_t kMainReadonly = 0x80400200;
constexpr uint32_t kMainNumber = 0x80001234;  // stands for the native 0x80018000

// Takes the place of the main program's address table. A result of 0 means "unknown" and makes the
// link fail.
uint32_t resolve(uint32_t console) {
  switch (console) {
    case kMainGlobal: return addr(&g_published);
    case kMainFunction: return addr(reinterpret_cast<const void*>(&native_fn));
    case kMainReadonly: return addr(&g_readonly);
    case kMainNumber: return 0x80018000u;
    default: return 0;
  }
}

// Relocation types as the module file stores them. NOP moves the place on without writing, SECTION
// selects the section to patch and goes back to its start, and END closes a list.
enum : uint8_t {
  NONE = 0,
  ADDR32 = 1,
  ADDR16 = 3,
  LO = 4,
  HI = 5,
  HA = 6,
  REL24 = 10,
  NOP = 201,
  SECTION = 202,
  END = 203
};

// One 8-byte relocation record. `offset` counts from the place of the previous record, not from
// the section's start: after SECTION, the offsets 0, 4, 4, 0 reach +0, +4, +8 and +8. `section` is
// the section referred to, except in SECTION, where it is the one to patch. For main-program
// references `addend` is the whole console address.
struct Reloc {
  uint16_t offset;
  uint8_t type;
  uint8_t section;
  uint32_t addend;
};

// An offset of 0 with a size above 0 describes the zero-filled section, whose bytes come from the
// area given to OSLink. Offsets must be even, because the table keeps the code flag in the lowest
// bit.
struct Section {
  uint32_t offset;  // in the image; 0 = not in the file
  uint32_t size;
  bool code;
};

// References to one module: 0 is the main program and the module's own id means itself. The linker
// refuses other ids.
struct Import {
  uint32_t module;
  std::vector<Reloc> relocs;
};

// `prolog` and `epilog` are offsets inside their sections, and section 0 stands for no such code.
struct Spec {
  uint32_t id = 5;
  std::vector<Section> sections;
  std::vector<Import> imports;
  uint8_t prolog_section = 0;
  uint8_t epilog_section = 0;
  uint32_t prolog = 0;
  uint32_t epilog = 0;
  std::vector<std::pair<uint32_t, uint32_t>> words;  // image offset, big-endian word
};

// The 0xAA fill makes bytes the linker left alone easy to tell from patched ones. Fixed places
// follow: header at 0, section table at 0x40, import table at 0x100, relocation lists from 0x140.
// This leaves room for 24 sections and 8 imports before one table runs into the next.
void build(const Spec& s, uint8_t* image, size_t size) {
  memset(image, 0xAA, size);
  memset(image, 0, 0x40);
  put32(image + 0, s.id);
  put32(image + 12, uint32_t(s.sections.size()));
  put32(image + 16, 0x40);
  put32(image + 28, 2);
  put32(image + 40, 0x100);
  put32(image + 44, uint32_t(s.imports.size() * 8));
  image[48] = s.prolog_section;
  image[49] = s.epilog_section;
  put32(image + 52, s.prolog);
  put32(image + 56, s.epilog);
  for (size_t i = 0; i < s.sections.size(); ++i) {
    put32(image + 0x40 + 8 * i, s.sections[i].offset | (s.sections[i].code ? 1 : 0));
    put32(image + 0x44 + 8 * i, s.sections[i].size);
  }
  // The lists lie back to back, and each import entry records where its own list begins.
  uint32_t at = 0x140;  // relocation lists
  for (size_t i = 0; i < s.imports.size(); ++i) {
    put32(image + 0x100 + 8 * i, s.imports[i].module);
    put32(image + 0x104 + 8 * i, at);
    for (const Reloc& r : s.imports[i].relocs) {
      image[at] = uint8_t(r.offset >> 8), image[at + 1] = uint8_t(r.offset);
      image[at + 2] = r.type, image[at + 3] = r.section;
      put32(image + at + 4, r.addend);
      at += 8;
    }
  }
  // Written last, so a word can also replace a header or table field: {40, 0x6FFC} moves the
  // import table's offset, for example.
  for (const auto& [offset, word] : s.words) put32(image + offset, word);
}

// Code takes 0x400 to 0x480, data 0x480 to 0x500 and read-only data 0x500 to 0x540. The sections
// touch, so an end that is off by one would show in the neighbour.
constexpr uint32_t kCode = 0x400, kData = 0x480, kRodata = 0x500;
constexpr uint32_t kBlr = 0x4E800020;

// A module as the game has them: a code section whose start code publishes the address
// of the module's data in a main-program global, and whose end code clears it again.
Spec standard() {
  Spec s;
  // Section 0 is empty, 1 is code, 2 data, 3 read-only data and 4 the zero-filled one. Relocations
  // and tests name them by these indexes.
  s.sections = {{0, 0, false}, {kCode, 0x80, true}, {kData, 0x80, false}, {kRodata, 0x40, false}, {0, 0x40, false}};
  s.prolog_section = 1;
  s.prolog = 0;
  s.epilog_section = 1;
  s.epilog = 0x40;
  // The first list refers to the module itself, the second to the main program. In the second, the
  // offsets 2, 4, 0x3C and 4 reach code +2, +6, +0x42 and +0x46, the immediate halves of the
  // lis/addi pairs at +0 and +0x40. Tests change records by index, so a new one belongs at the
  // end, before END.
  s.imports = {
      {5,
       {{0, SECTION, 2, 0},
        {0, ADDR32, 3, 0x10},
        {4, LO, 3, 0},
        {4, NOP, 0, 0},
        {0, HI, 3, 0},
        {2, ADDR16, 3, 2},
        {2, REL24, 3, 0},
        {4, NONE, 0, 0},
        {0, ADDR32, 4, 8},
        {0, SECTION, 1, 0},
        {0xA, HA, 2, 0},
        {4, LO, 2, 0},
        {0, END, 0, 0}}},
      {0,
       {{0, SECTION, 1, 0},
        {2, HA, 0, kMainGlobal},
        {4, LO, 0, kMainGlobal},
        {0x3C, HA, 0, kMainGlobal},
        {4, LO, 0, kMainGlobal},
        {0, SECTION, 2, 0},
        {0x20, ADDR32, 0, kMainFunction},
        {4, HA, 0, kMainNumber},
        {2, HI, 0, kMainNumber},
        {2, LO, 0, kMainNumber},
        {0, END, 0, 0}}},
  };
  // Entries 0 to 10 are the start code and 11 to 15 the end code; tests replace them by index, so
  // the order matters. The start code sends the data address through its stack frame and reads it
  // back through r31 before storing it, which exercises the stack as well as the registers. The
  // zero immediates of the lis/addi pairs are filled in by relocations.
  s.words = {
      {kCode + 0x00, 0x3C600000},  // lis r3, global@ha
      {kCode + 0x04, 0x38630000},  // addi r3, r3, global@l
      {kCode + 0x08, 0x3C800000},  // lis r4, data@ha
      {kCode + 0x0C, 0x38840000},  // addi r4, r4, data@l
      {kCode + 0x10, 0x9421FFF0},  // stwu r1, -16(r1)
      {kCode + 0x14, 0x90810008},  // stw r4, 8(r1)
      {kCode + 0x18, 0x7C3F0B78},  // mr r31, r1
      {kCode + 0x1C, 0x80BF0008},  // lwz r5, 8(r31)
      {kCode + 0x20, 0x90A30000},  // stw r5, 0(r3)
      {kCode + 0x24, 0x38210010},  // addi r1, r1, 16
      {kCode + 0x28, kBlr},       {kCode + 0x40, 0x3C600000},  // lis r3, global@ha
      {kCode + 0x44, 0x38630000},  // addi r3, r3, global@l
      {kCode + 0x48, 0x38000000},  // li r0, 0
      {kCode + 0x4C, 0x90030000},  // stw r0, 0(r3)
      {kCode + 0x50, kBlr},
  };
  return s;
}

// The linker's state belongs to the whole process, so each test starts and ends with it reset.
class RelLink : public testing::Test {
 protected:
  void SetUp() override {
    pc_rel_reset();
    pc_rel_set_module_linker(nullptr, nullptr);
    pc_rel_set_resolver(resolve);
    unsetenv("PC_REL_TRACE");
    g_published = 0;
    // A value other than 0 and the image's 0xAA, so a clear of this area can be seen.
    memset(g_bss, 0xCC, sizeof g_bss);
  }
  void TearDown() override {
    pc_rel_reset();
    pc_rel_set_module_linker(nullptr, nullptr);
    pc_rel_set_resolver(nullptr);
    unsetenv("PC_REL_TRACE");
  }

  // Links and returns what went to standard error.
  static std::string link(const Spec& s, bool* ok) {
    // Linking patches the image in place and changes its header, so an image cannot be linked
    // afresh without being rebuilt.
    build(s, g_image, sizeof g_image);
    testing::internal::CaptureStderr();
    *ok = OSLink(g_image, sizeof g_image, g_bss, sizeof g_bss) != FALSE;
    return testing::internal::GetCapturedStderr();
  }
  // Counts by asking for rising indexes until one is refused. A linked standard() gives 2, and 0
  // shows that no slot is still held.
  static int data_ranges() {
    int n = 0;
    while (pc_rel_linked_data_range(n, nullptr, nullptr, nullptr, nullptr)) ++n;
    return n;
  }
};

TEST_F(RelLink, ModuleLinksPublishesAndUnlinks) {
  bool ok;
  EXPECT_EQ(link(standard(), &ok), "");
  ASSERT_TRUE(ok);
  const uint32_t data = addr(g_image + kData), rodata = addr(g_image + kRodata), code = addr(g_image + kCode);
  const uint8_t* d = g_image + kData;

  // Internal references, each relocation kind.
  EXPECT_EQ(be32(d + 0), rodata + 0x10);  // R_ADDR32
  EXPECT_EQ(be16(d + 4), rodata & 0xFFFF);  // R_ADDR16_LO
  EXPECT_EQ(be16(d + 8), rodata >> 16);  // after R_NOP moved on: R_ADDR16_HI
  EXPECT_EQ(be16(d + 10), (rodata + 2) & 0xFFFF);  // R_ADDR16
  // Still the fill from build(), so the branch relocation was passed over but its offset counted:
  // the next one lands at +16.
  EXPECT_EQ(be32(d + 12), 0xAAAAAAAAu);  // R_REL24 writes nothing
  EXPECT_EQ(be32(d + 16), addr(g_bss) + 8);  // the zero-filled section
  // HA adds 0x8000 before taking the upper half, because the low half is added as a signed number
  // and may take 0x10000 away again.
  EXPECT_EQ(be16(g_image + kCode + 0xA), ((data + 0x8000) >> 16) & 0xFFFF);  // R_ADDR16_HA
  // Main-program references.
  EXPECT_EQ(be32(d + 0x20), addr(reinterpret_cast<const void*>(&native_fn)));
  // The low half 0x8000 counts as -0x8000, so the upper half must be 0x8002: 0x80020000 - 0x8000 =
  // 0x80018000. HI is the plain upper half, 0x8001.
  EXPECT_EQ(be16(d + 0x24), 0x8002);  // HA of 0x80018000
  EXPECT_EQ(be16(d + 0x26), 0x8001);  // HI
  EXPECT_EQ(be16(d + 0x28), 0x8000);  // LO

  EXPECT_EQ(g_published, data);  // the start code's publication
  for (size_t i = 0; i < sizeof g_bss; ++i) {
    EXPECT_EQ(g_bss[i], i < 0x40 ? 0 : 0xCC) << "the zero-filled section, and only it, is cleared: " << i;
  }
  EXPECT_EQ(be32(g_image + 52), 0u);
  // build() wrote 0x40 here, so the link has cleared the field; the end code still runs at
  // OSUnlink below.
  EXPECT_EQ(be32(g_image + 56), 0u);
  (void)code;

  // Data sections in the file, not code, not the zero-filled one.
  uint32_t module, section, lo, hi, offset;
  ASSERT_TRUE(pc_rel_linked_data_range(0, &module, &section, &lo, &hi));
  EXPECT_EQ(module, 5u);
  EXPECT_EQ(section, 2u);
  EXPECT_EQ(lo, data);
  // The upper end is exclusive; this address is already the first byte of section 3.
  EXPECT_EQ(hi, data + 0x80);
  ASSERT_TRUE(pc_rel_linked_data_range(1, &module, &section, &lo, &hi));
  EXPECT_EQ(section, 3u);
  EXPECT_FALSE(pc_rel_linked_data_range(2, &module, &section, &lo, &hi));
  ASSERT_TRUE(pc_rel_be_target(rodata + 0x3F, &module, &section, &offset));
  EXPECT_EQ(section, 3u);
  EXPECT_EQ(offset, 0x3Fu);
  // One byte past the read-only section, while 0x3F above was its last byte.
  EXPECT_FALSE(pc_rel_be_target(rodata + 0x40, nullptr, nullptr, nullptr));
  EXPECT_FALSE(pc_rel_be_target(code, nullptr, nullptr, nullptr));

  // Linking the same image again reuses its slot.
  build(standard(), g_image, sizeof g_image);
  ASSERT_TRUE(OSLink(g_image, sizeof g_image, g_bss, sizeof g_bss));
  // Two ranges and not four: the second link replaced the first entry although nothing was
  // unlinked in between.
  EXPECT_EQ(data_ranges(), 2);

  EXPECT_TRUE(OSUnlink(g_image));
  EXPECT_EQ(g_published, 0u);  // the end code's store
  EXPECT_EQ(data_ranges(), 0);
  EXPECT_FALSE(OSUnlink(g_image));
  EXPECT_FALSE(OSUnlink(nullptr));
}

TEST_F(RelLink, HostileModulesAreRefused) {
  struct Case {
    const char* what;
    void (*change)(Spec&);
    const char* line;  // part of the line written
  };
  // Each change breaks one rule in standard(). The stack cases follow from r1 starting at 0x1C0: a
  // frame of 512 bytes would put it at -0x40, and 0xF0(r31) with r31 = 0x1B0 reads at 0x2A0. The
  // late relocation at 0x7D would write 4 bytes up to 0x81 in a section of 0x80.
  const Case cases[] = {
      {"start code storing into the module itself", [](Spec& s) { s.words[8].second = 0x90840000; },  // stw r4, 0(r4)
       "[pc_rel] module 5 _prolog: store into the module itself (0x"},
      {"start code with a call", [](Spec& s) { s.words[4].second = 0x48000001; },  // bl
       "[pc_rel] module 5 _prolog: instruction 0x48000001 at +0x10 is outside the publishing pattern\n"},
      {"start code with a jump", [](Spec& s) { s.words[5].second = 0x4E800420; },  // bctr
       "[pc_rel] module 5 _prolog: instruction 0x4E800420 at +0x14 is outside the publishing pattern\n"},
      {"a store to an address no import names", [](Spec& s) { s.words[8].second = 0x90A30004; },  // stw r5, 4(r3)
       ", which is no data the module imports\n"},
      {"a store to an imported function",
       [](Spec& s) {
         // Offsets are deltas, so the limit of 4 selects the start code's pair (2 and 4) and also
         // the end code's LO (4). The latter has no effect, as the link fails before any end code
         // could run.
         for (Reloc& r : s.imports[1].relocs) {
           if (r.addend == kMainGlobal && (r.type == HA || r.type == LO) && r.offset <= 4) r.addend = kMainFunction;
         }
       },
       ", which is no data the module imports\n"},
      {"a store to imported read-only data",
       [](Spec& s) {
         // Records 1 and 2 are the HA and LO halves of the address the start code stores to.
         s.imports[1].relocs[1].addend = kMainReadonly;
         s.imports[1].relocs[2].addend = kMainReadonly;
       },
       ", which is no data the module imports\n"},
      {"a stack read past the private stack", [](Spec& s) { s.words[7].second = 0x80BF00F0; },  // lwz r5, 0xF0(r31)
       "instruction 0x80BF00F0 at +0x1C is outside the publishing pattern\n"},
      {"a stack write below the private stack", [](Spec& s) { s.words[4].second = 0x9421FE00; },  // stwu r1, -512(r1)
       "instruction 0x9421FE00 at +0x10 is outside the publishing pattern\n"},
      {"a load from outside the stack", [](Spec& s) { s.words[7].second = 0x80A30000; },  // lwz r5, 0(r3)
       "instruction 0x80A30000 at +0x1C is outside the publishing pattern\n"},
      {"start code running off its section",
       [](Spec& s) {
         // The cut at 0x20 comes before the final blr at +0x28. The end code at +0x40 and its two
         // relocations must go too, or they would lie outside the shortened section and be refused
         // for another reason.
         s.sections[1].size = 0x20;
         s.epilog_section = 0;
         s.imports[1].relocs.erase(s.imports[1].relocs.begin() + 3, s.imports[1].relocs.begin() + 5);
       },
       "[pc_rel] module 5 _prolog: code at +0x20 runs outside its section 1\n"},
      {"start code outside its section", [](Spec& s) { s.prolog = 0x80; },
       "[pc_rel] module 5: code at +0x80 of section 1 lies outside it\n"},
      {"a relocation past its section's end", [](Spec& s) { s.imports[0].relocs[1].offset = 0x7D; },
       "lies outside its section\n"},
      {"a relocation before any section is named",
       [](Spec& s) { s.imports[0].relocs.erase(s.imports[0].relocs.begin()); },
       "[pc_rel] module 5: relocation at 0x00000000 lies outside its section\n"},
      {"a relocation naming a section the module lacks", [](Spec& s) { s.imports[0].relocs[0].section = 200; },
       "[pc_rel] module 5: relocations name section 200 of 5\n"},
      {"a main-program address the resolver does not know", [](Spec& s) { s.imports[1].relocs[6].addend = 0x80499999; },
       "[pc_rel] module 5: no PC address for main.dol 0x80499999\n"},
      {"an import from another module", [](Spec& s) { s.imports[1].module = 7; },
       "[pc_rel] module 5: import from module 7 is not supported yet\n"},
      {"an unknown relocation type", [](Spec& s) { s.imports[0].relocs[1].type = 2; },
       "[pc_rel] module 5: relocation type 2 is not supported\n"},
      {"more than 32 sections",
       [](Spec& s) {
         // One above the limit. A table of 33 entries reaches 0x148, over the import table, so the
         // count has to be refused before the tables are read.
         s.sections.resize(33, Section{0, 0, false});
       },
       "[pc_rel] module 5: 33 sections\n"},
  };
  for (const Case& c : cases) {
    // The framework calls SetUp() once for the whole test; without this call a case would see what
    // the previous one left behind.
    SetUp();
    Spec s = standard();
    c.change(s);
    bool ok = true;
    const std::string err = link(s, &ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(has(err, c.line)) << c.what << "\n" << err;
    EXPECT_EQ(data_ranges(), 0) << c.what << ": the slot is freed";
    // The word "store" in `what` turns this check on: the three "a store to" cases match,
    // "storing" does not. Renaming a case can change what it checks.
    if (std::string(c.what).find("store") != std::string::npos) {
      EXPECT_EQ(g_published, 0u) << c.what;
    }
  }

  // A self-reference to a section the module lacks fails without a line.
  Spec s = standard();
  // Section 0 is in the table but has neither an offset nor bytes, so there is no address to refer
  // to.
  s.imports[0].relocs[1].section = 0;
  bool ok = true;
  EXPECT_EQ(link(s, &ok), "");
  EXPECT_FALSE(ok);

  testing::internal::CaptureStderr();
  EXPECT_FALSE(OSLink(nullptr, 0x40, nullptr, 0));
  // The address is only a hint, since MAP_FIXED is not given; the test needs no more than a
  // mapping above 4 GB.
  void* high = mmap(reinterpret_cast<void*>(0x200000000000ull), 4096, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(high, MAP_FAILED);
  memset(high, 0, 4096);
  EXPECT_FALSE(OSLink(high, 4096, nullptr, 0));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, "[pc_rel] OSLink: module (nil) is not below 4 GB\n")) << err;
  // One line for each of the two refusals. The second names an address that depends on the
  // mapping, so it is counted and not compared.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2);
  munmap(high, 4096);
}

TEST_F(RelLink, CodeRefusedAtALaterInstructionPublishesNothing) {
  // The start code publishes first and only then meets an instruction it may not run.
  Spec s = standard();
  // The store at +0x20 has been reached when +0x24 is refused, so stores must be held back until
  // the code has run to its end.
  s.words[9].second = 0x48000001;  // bl, right after "stw r5, 0(r3)"
  bool ok = true;
  const std::string err = link(s, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(has(err, "instruction 0x48000001 at +0x24 is outside the publishing pattern\n")) << err;
  EXPECT_EQ(g_published, 0u) << "a refused module leaves no pointer to itself behind";
  EXPECT_EQ(data_ranges(), 0);

  // End code likewise: its store is not made when a later instruction refuses it.
  s = standard();
  // Replaces the final blr at code +0x50. The message says +0x10 because it counts from the start
  // of the end code, at +0x40.
  s.words[15].second = 0x48000001;  // after "stw r0, 0(r3)" of the end code
  ASSERT_EQ(link(s, &ok), "");
  ASSERT_TRUE(ok);
  ASSERT_EQ(g_published, addr(g_image + kData));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(OSUnlink(g_image));
  EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), "module 5 _epilog: instruction 0x48000001 at +0x10"));
  EXPECT_EQ(g_published, addr(g_image + kData)) << "the end code's store waits for the whole code";
}

TEST_F(RelLink, EveryOffsetIsCheckedAgainstTheModulesSize) {
  struct Case {
    const char* what;
    void (*change)(Spec&);
    uint32_t size;  // bytes of the module given to the linker
    uint32_t bss_size;  // bytes of the zero-filled section's area
    const char* line;
  };
  // The sizes are picked so that one bound fails. The section table ends at 0x40 + 5 * 8 = 0x68,
  // past 0x60; section 3 ends at 0x540, past 0x520; two import entries at 0x6FFC end at 0x700C,
  // and one relocation record there at 0x7004, past 0x7000.
  const Case cases[] = {
      {"fewer bytes than the header", [](Spec&) {}, 0x3C, sizeof g_bss, "has 60 bytes, fewer than its header\n"},
      {"a section table past the end", [](Spec&) {}, 0x60, sizeof g_bss,
       "[pc_rel] module 5: section table at +0x40 runs past the module's 0x60 bytes\n"},
      {"a section past the end", [](Spec&) {}, 0x520, sizeof g_bss,
       "[pc_rel] module 5: section 3 (+0x500, 0x40 bytes) runs past the module's 0x520 bytes\n"},
      {"a section far past the end", [](Spec& s) { s.sections[2].size = 0x100000; }, sizeof g_image, sizeof g_bss,
       "[pc_rel] module 5: section 2 (+0x480, 0x100000 bytes) runs past the module's 0x7000 bytes\n"},
      {"an import table past the end",
       [](Spec& s) {
         s.words.push_back({40, 0x6FFC});
       },
       sizeof g_image, sizeof g_bss,
       "[pc_rel] module 5: import table at +0x6FFC (0x10 bytes) runs past the module's 0x7000 bytes\n"},
      {"relocation records past the end",
       [](Spec& s) {
         // 0x104 holds the list offset of the first import entry.
         s.words.push_back({0x104, 0x6FFC});
       },
       sizeof g_image, sizeof g_bss, "[pc_rel] module 5: relocations at +0x6FFC run past the module's 0x7000 bytes\n"},
      {"relocations that patch the import table",
       [](Spec& s) {
         // The data section now spans 0xF8 to 0x1F8, so its relocation at +8 would write to 0x100,
         // the first import entry, while the linker is still reading that table.
         s.sections[2] = {0xF8, 0x100, false};
       },
       sizeof g_image, sizeof g_bss, "patches the module's own tables\n"},
      {"a zero-filled section larger than its area", [](Spec&) {}, sizeof g_image, 0x20,
       "[pc_rel] module 5: zero-filled section 4 of 0x40 bytes is larger than its area of 0x20 bytes\n"},
      {"relocation lists walked over and over",
       [](Spec& s) {
         // Moves the import table to 0x3000 with 0x700 entries that all name the list at 0x140.
         // The table ends at 0x6800, inside the image, so no bound stops it; without the overlap
         // rule, one short list would be walked 1,792 times.
         s.words.push_back({40, 0x3000});
         s.words.push_back({44, 0x700 * 8});
         for (uint32_t e = 0; e < 0x700; ++e) {
           s.words.push_back({0x3000 + 8 * e, 5});
           s.words.push_back({0x3004 + 8 * e, 0x140});
         }
       },
       sizeof g_image, sizeof g_bss, "[pc_rel] module 5: its relocation lists overlap\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    Spec s = standard();
    c.change(s);
    build(s, g_image, sizeof g_image);
    memset(g_bss, 0xCC, sizeof g_bss);
    testing::internal::CaptureStderr();
    // The image is built whole in g_image; only the size reported to the linker shrinks, so a
    // refusal comes from its checks and not from absent bytes.
    const bool ok = OSLink(g_image, c.size, g_bss, c.bss_size) != FALSE;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(has(err, c.line)) << c.what << "\n" << err;
    EXPECT_EQ(g_published, 0u) << c.what;
    EXPECT_EQ(data_ranges(), 0) << c.what;
    EXPECT_EQ(g_bss[0], 0xCC) << c.what << ": nothing is cleared before the whole module is checked";
  }

  // Exactly the bytes the module needs are enough.
  SetUp();
  build(standard(), g_image, sizeof g_image);
  // 0x540 is the end of the last section in the file and 0x40 the size of the zero-filled one; an
  // end equal to the limit is accepted.
  EXPECT_TRUE(OSLink(g_image, kRodata + 0x40, g_bss, 0x40));
  EXPECT_EQ(g_published, addr(g_image + kData));
}

TEST_F(RelLink, StartCodeStopsAfter4096Instructions) {
  Spec s;
  // 0x4010 bytes hold 4,100 instructions, so the limit is met before the section ends: 4,096 * 4 =
  // 0x4000 is the offset of the first one refused.
  s.sections = {{0, 0, false}, {0x2000, 0x4010, true}};
  s.prolog_section = 1;
  for (uint32_t i = 0; i < 0x4010; i += 4) s.words.push_back({0x2000 + i, 0x38630001});  // addi r3, r3, 1
  bool ok = true;
  EXPECT_EQ(link(s, &ok),
            "[pc_rel] module 5 _prolog: instruction 0x38630001 at +0x4000 is outside the publishing pattern\n");
  EXPECT_FALSE(ok);
}

TEST_F(RelLink, SixteenModulesAtOnce) {
  Spec s;
  // A single data section and no code or imports: each module gives exactly one data range, so the
  // range index equals the slot index, and no zero-filled area is needed.
  s.sections = {{0, 0, false}, {0x200, 0x40, false}};
  for (int i = 0; i < 17; ++i) {
    s.id = 100 + i;
    build(s, g_images[i], sizeof g_images[i]);
  }
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(OSLink(g_images[i], sizeof g_images[i], nullptr, 0)) << i;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(OSLink(g_images[16], sizeof g_images[16], nullptr, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[pc_rel] more than 16 modules linked at once\n");
  EXPECT_TRUE(OSUnlink(g_images[3]));
  EXPECT_TRUE(OSLink(g_images[16], sizeof g_images[16], nullptr, 0));
  uint32_t module;
  // Range 3 belongs to the slot freed above. Image 16 has the id 100 + 16 = 116.
  ASSERT_TRUE(pc_rel_linked_data_range(3, &module, nullptr, nullptr, nullptr));
  EXPECT_EQ(module, 116u);  // took the freed slot
}

TEST_F(RelLink, TraceShowsEachInstruction) {
  setenv("PC_REL_TRACE", "1", 1);
  bool ok;
  const std::string err = link(standard(), &ok);
  ASSERT_TRUE(ok);
  std::istringstream lines(err);
  std::string first;
  std::getline(lines, first);
  char want[80];
  // The word is read from the image after the link, so the trace shows the instruction with its
  // relocated immediate.
  snprintf(want, sizeof want, "  +000 %08X r1=1C0 r9=0 r11=0 r31=0", be32(g_image + kCode));
  EXPECT_EQ(first, want);
  // One line for each instruction from +0x00 to +0x28, blr included.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 11);
  // Registers are shown as they stand before the instruction: stwu has taken r1 from 0x1C0 to
  // 0x1B0, and mr has copied it to r31.
  EXPECT_TRUE(has(err, "  +01C 80BF0008 r1=1B0 r9=0 r11=0 r31=1B0\n")) << err;
}

TEST_F(RelLink, PrebuiltModulesGoThroughTheHooks) {
  // Static, so that lambdas without a capture can reach it; the hooks are plain function pointers.
  static std::vector<uint32_t> asked;
  asked.clear();
  // Unlink calls are recorded as 1000 plus the id, which tells them from link calls in the one
  // list.
  pc_rel_set_module_linker([](uint32_t id) { return asked.push_back(id), id == 5 ? 1 : 0; },
                           [](uint32_t id) { return asked.push_back(1000 + id), 1; });
  Spec s = standard();
  build(s, g_image, sizeof g_image);
  ASSERT_TRUE(OSLink(g_image, sizeof g_image, g_bss, sizeof g_bss));
  EXPECT_EQ(g_published, 0u);  // nothing ran
  EXPECT_EQ(be32(g_image + kData), 0xAAAAAAAAu);  // nothing patched
  EXPECT_EQ(be32(g_image + 56), 0u);
  EXPECT_EQ(data_ranges(), 0);
  EXPECT_TRUE(OSUnlink(g_image));
  EXPECT_FALSE(OSUnlink(g_image));  // its id was cleared
  // A single unlink entry: the second OSUnlink was refused without asking the hook.
  EXPECT_EQ(asked, (std::vector<uint32_t>{5, 1005}));

  // The installed hooks accept nothing, so modules link from their bytes.
  pc_rel_set_module_linker(pc_rel_link, pc_rel_unlink);
  // The unlink above cleared the id in the header, so the image is written anew.
  build(s, g_image, sizeof g_image);
  ASSERT_TRUE(OSLink(g_image, sizeof g_image, g_bss, sizeof g_bss));
  EXPECT_EQ(g_published, addr(g_image + kData));
  EXPECT_TRUE(OSUnlink(g_image));
}

TEST_F(RelLink, PrebuiltOffLinksFromBytesWithOneLine) {
  // The mode is read from the environment and then kept, so the change is made in a child and does
  // not reach later tests.
  const vask_test::ChildResult r = vask_test::run_child(
      [] {
        setenv("VASK_REL_PREBUILT", "0", 1);
        pc_rel_reset();  // the mode is decided again at the next link
        pc_rel_set_resolver(resolve);
        // Hooks that would accept every module: if they were asked, nothing would be published and
        // the child would return 1.
        pc_rel_set_module_linker([](uint32_t) { return 1; }, [](uint32_t) { return 1; });
        Spec s = standard();
        build(s, g_image, sizeof g_image);
        if (!OSLink(g_image, sizeof g_image, g_bss, sizeof g_bss) || g_published != addr(g_image + kData)) return 1;
        // The second link shows that the notice is written once and not for each module.
        build(s, g_image, sizeof g_image);
        return OSLink(g_image, sizeof g_image, g_bss, sizeof g_bss) ? 0 : 2;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_EQ(r.out, "[pc_rel] VASK_REL_PREBUILT=0: every module linked from its loaded bytes\n");
}

TEST_F(RelLink, ResolverSearchFindsExactRowsOnly) {
  static uint32_t objects[4];
  // Rows are in rising order of console address. The failing lookups below fall before the first
  // row, between two rows and after the last.
  const PcRelMainRow table[] = {
      {0x80006630, &objects[0]}, {0x80010000, &objects[1]}, {0x80010004, &objects[2]}, {0x8047A258, &objects[3]}};
  struct Case {
    uint32_t console;
    uint32_t native;
  };
  for (const Case c :
       {Case{0x80006630, addr(&objects[0])}, Case{0x80010004, addr(&objects[2])}, Case{0x8047A258, addr(&objects[3])},
        Case{0x80006620, 0}, Case{0x80010002, 0}, Case{0x8047A25C, 0}, Case{0, 0}}) {
    EXPECT_EQ(pc_rel_resolve_in(table, 4, c.console), c.native) << std::hex << c.console;
  }
  EXPECT_EQ(pc_rel_resolve_in(table, 0, 0x80006630), 0u);
  EXPECT_EQ(pc_rel_resolve_main(0x80006630), 0u);  // this build carries no rows
}

TEST_F(RelLink, DiagnosticsNamePointersIntoModuleData) {
  bool ok;
  link(standard(), &ok);
  ASSERT_TRUE(ok);
  const uint32_t data = addr(g_image + kData);
  g_scan_word = data + 0x10;
  // The second row holds 7, which points into no module, so it must not appear in the output.
  const PcRelMainRow table[] = {{0x80300000, &g_scan_word}, {0x80300004, &g_readonly}};
  testing::internal::CaptureStderr();
  pc_rel_scan_main_pointers_in(table, 2, 0x12);
  pc_rel_scan_main_pointers_in(table, 2, 0x13);  // reported once
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[relptr] room 0x12: main 0x80300000 -> module 5 section 2 +0x10\n");

  // Any other global that points into the module may be reported as well, such as g_published, so
  // the test looks for its own line and does not compare the whole output.
  g_points_into_module = data + 8;
  testing::internal::CaptureStderr();
  pc_rel_scan_globals(0x21);
  const std::string first = testing::internal::GetCapturedStderr();
  char want[120];
  snprintf(want, sizeof want, "[relglob] room 0x21: pc 0x%08X -> module 5 section 2 +0x8\n",
           addr(&g_points_into_module));
  EXPECT_TRUE(has(first, want)) << first;
  testing::internal::CaptureStderr();
  pc_rel_scan_globals(0x22);
  snprintf(want, sizeof want, "pc 0x%08X ->", addr(&g_points_into_module));
  EXPECT_FALSE(has(testing::internal::GetCapturedStderr(), want)) << "reported once";
  // Neither SetUp() nor TearDown() clears this one, and a later scan in the same process would
  // still see it.
  g_points_into_module = 0;
}

TEST_F(RelLink, MissingFunctionsReportTheirFirstCall) {
  const std::string dir = testing::TempDir() + "rel_missing_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        // The log goes into the current folder, so the child moves to one of its own and leaves
        // the test program's folder unchanged.
        if (chdir(dir.c_str()) != 0) return 9;
        // OnReset_800AF628 is called twice but may be logged once. The sum becomes the exit code,
        // so a clean exit also shows that the calls returned zero.
        uint32_t sum = OnReset_800AF628() + OnReset_800AF628() + kplObjIsDescendantOf() + kplForgetClassLibrary();
        return int(sum);
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0)) << r.out;
  std::ifstream f(dir + "/missing_functions.log");
  std::stringstream file;
  file << f.rdbuf();
  EXPECT_EQ(file.str(), r.out);
  std::istringstream lines(r.out);
  std::string line;
  std::vector<std::string> names;
  while (std::getline(lines, line)) {
    EXPECT_TRUE(has(line, " called from 0x")) << line;
    EXPECT_TRUE(has(line, " (unknown return type)")) << line;
    names.push_back(line.substr(0, line.find(" called")));
  }
  // The numbers count functions and not calls: the repeated first call takes no number.
  EXPECT_EQ(names, (std::vector<std::string>{"missing function #1: OnReset_800AF628",
                                             "missing function #2: kplObjIsDescendantOf",
                                             "missing function #3: kplForgetClassLibrary"}));
  std::filesystem::remove_all(dir);
}

TEST_F(RelLink, WordAbove4GBEndsTheProgram) {
  EXPECT_EQ(pc_rel_word(&g_published), addr(&g_published));
  // The call aborts the process, so it needs a child; cutting the address to 32 bits would give
  // 0x23456789, a wrong but plausible pointer.
  const vask_test::ChildResult r = vask_test::run_child(
      [] { return int(pc_rel_word(reinterpret_cast<void*>(0x123456789ull))); }, vask_test::Capture::StandardError);
  EXPECT_TRUE(r.aborted());
  EXPECT_EQ(r.out, "pc_rel: address above 4 GB (0x123456789)\n");
}

}  // namespace
