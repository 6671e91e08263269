#include "support/game_data_fixture.h"

#include "support/dol_writer.h"
#include "support/fsys_test_writer.h"
#include "support/ppc_code_writer.h"

namespace gamedatafixture {
namespace {

void be32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

std::vector<uint8_t> data_section() {
  std::vector<uint8_t> data(kDataSize);
  for (uint32_t i = 0; i < kDataSize; ++i) data[i] = uint8_t(0x11 + i * 7);
  // lbl_80600000: plain, a pointer into the middle of the records' second record (its
  // field at 4) and a text pointer.
  be32(data, 0x004, kData + 0x100 + 12 + 4);
  be32(data, 0x008, kText);
  // lbl_80600060: swapped by 4, its second element a function.
  be32(data, 0x064, kCode + 0x40);
  // lbl_80600080: plain, two functions.
  be32(data, 0x080, kCode);
  be32(data, 0x084, kCode + 0x40);
  // lbl_80600100: three records of 12 bytes, each pointing into the swapped-by-2 object;
  // the last one's pointer is null.
  be32(data, 0x108, kData + 0x40 + 2);
  be32(data, 0x114, kData + 0x40 + 4);
  be32(data, 0x120, 0);
  // lbl_80600140: a natives table whose row 0 is empty and rows 1 and 2 are bound by
  // number; lbl_80600160: two handler records, the first bound, the second holding the
  // console address of native 1, which the binding names.
  be32(data, 0x140, 0);
  be32(data, 0x148, kNativeOne);
  be32(data, 0x150, kNativeTwo);
  be32(data, 0x164, kHandler);
  be32(data, 0x16C, kNativeOne);
  // The counted records' count word.
  be32(data, 0x300, 3);
  const char text[] = "A synthetic line of text.";
  for (uint32_t i = 0; i < kTextSize; ++i) data[0x380 + i] = i < sizeof text ? uint8_t(text[i]) : 0;
  return data;
}

}  // namespace

std::vector<uint8_t> main_executable() {
  const std::vector<uint8_t> data = data_section();

  std::vector<uint8_t> code(0x100, 0x60);
  std::vector<uint8_t> dol(0x100, 0);
  be32(dol, 0x00, 0x100);
  be32(dol, 0x48, kCode);
  be32(dol, 0x90, uint32_t(code.size()));
  be32(dol, 0x1C, uint32_t(0x100 + code.size()));
  be32(dol, 0x64, kData);
  be32(dol, 0xAC, kDataSize);
  be32(dol, 0xD8, kBss);
  be32(dol, 0xDC, kBssSize);
  dol.insert(dol.end(), code.begin(), code.end());
  dol.insert(dol.end(), data.begin(), data.end());
  return dol;
}

std::vector<uint8_t> main_executable_with_code() {
  ppc_test::Code code(kCode);
  code.lis(13, uint16_t(kR13 >> 16));
  code.ori(13, 13, uint16_t(kR13 & 0xFFFF));
  code.lis(2, uint16_t(kR13 >> 16));
  code.ori(2, 2, uint16_t(kR13 & 0xFFFF));
  code.bl(kCaller);
  code.bl(kFormer);
  code.blr();
  code.align_to(kCaller);  // hands the located table and its count to kCallee
  code.prologue();
  code.load_address(3, kLocatedTable);
  code.li(4, 2);
  code.bl(kCallee);
  code.epilogue();
  code.align_to(kNativeOne);  // the bound native: loads a word through r13
  code.lwz(3, int16_t(int32_t(kLocatedWord) - int32_t(kR13)), 13);
  code.bl(kLearned);
  code.blr();
  code.align_to(kCallee);
  code.blr();
  code.align_to(kReader);  // forms the located words' address
  code.load_address(4, kLocatedWords);
  code.lwz(3, 4, 4);
  code.blr();
  code.align_to(kLearned);  // counts and forms the located counted table
  code.lwz(4, int16_t(int32_t(kLocatedCount) - int32_t(kR13)), 13);
  code.load_address(3, kLocatedCounted);
  code.blr();
  code.align_to(kFormer);  // calls kOnce, then registers the task
  code.prologue();
  code.bl(kOnce);
  code.load_address(6, kTask);
  code.epilogue();
  code.align_to(kOnce);
  code.blr();
  code.align_to(kTask);  // forms the located task words' address
  code.load_address(3, kLocatedTask);
  code.blr();
  code.align_to(kPointerReader);  // loads the word that points to its table, then the count
  code.lwz(3, int16_t(int32_t(kLocatedPointer) - int32_t(kR13)), 13);
  code.lwz(4, int16_t(int32_t(kLocatedPointedCount) - int32_t(kR13)), 13);
  code.blr();
  dol_test::Executable e;
  e.entry = kCode;
  e.text.push_back({kCode, code.bytes()});
  std::vector<uint8_t> data = data_section();
  dol_test::put32(data, kLocatedTable - kData, 0x80600000);  // the located table: a data slot, then null
  dol_test::put32(data, kLocatedTable - kData + 8, 0);
  dol_test::put32(data, kLocatedCount - kData, 3);
  dol_test::put32(data, kLocatedPointer - kData, kLocatedPointed);
  dol_test::put32(data, kLocatedPointedCount - kData, 2);
  e.data.push_back({kData, data});
  e.bss = kBss;
  e.bss_size = kBssSize;
  return dol_test::write(e);
}

std::vector<uint8_t> room_module() { return fsys_test::room_module(kImported); }

std::vector<uint8_t> room_archive() {
  const std::vector<uint8_t> module = room_module();
  std::vector<fsys_test::Entry> entries(3);
  entries[0].id = 0x0A00, entries[0].data = fsys_test::text_like(300, 7), entries[0].name = "room_talk";
  entries[1].id = 0x1C01, entries[1].data = module, entries[1].packed = true, entries[1].name = "room_rel";
  entries[2].id = 0x1C02, entries[2].data.assign(module.begin(), module.begin() + 0x30), entries[2].name = "room_cut";
  return fsys_test::build_archive(0x00120000, entries);
}

}  // namespace gamedatafixture
