// Finding move-effect scripts on a writer-made disc: by move, part and the user's own
// version from the executable's tables, and by archive name.
#include <gtest/gtest.h>

#include "dol/dol_section.h"
#include "studio/core/core_test_support.h"
#include "support/fsys_test_writer.h"
#include "support/wzx_writer.h"

namespace {

using gamedisc::Bytes;

// Rows of the first table are 28 bytes, indexed by move, with an archive and entry pair at 4 for
// part 1 and at 12 for part 2. Rows of the second are 16 bytes: flag at 0, model at 2, move at 4,
// archive at 8, entry at 12.
constexpr uint32_t kMoveEffects = 0x8036E150, kOwnEffects = 0x80373750;

struct WzxFree {
  void operator()(VaskWzx* w) const { vask_wzx_free(w); }
};
using WzxPtr = std::unique_ptr<VaskWzx, WzxFree>;

// A script whose one control entry carries `marker`, to tell scripts apart.
Bytes script(int32_t marker) {
  wzxw::File f;
  wzxw::Entry e;
  e.type = 6;
  e.payload = wzxw::control(marker);
  f.entries.push_back(e);
  return wzxw::write(f);
}

// The marker of a found script, or -1 for none.
int marker(VaskWzx* raw) {
  // Takes ownership of the handle, so a caller may pass a call's result straight in.
  const WzxPtr w(raw);
  VaskWzxEntry e{};
  if (!w || !vask_wzx_entry(w.get(), 0, &e)) return -1;
  return e.control;
}

// Edits a copy of an executable at its load addresses, in big-endian order. The caller must put
// the bytes back into the image options afterwards.
class Dol {
 public:
  explicit Dol(Bytes b) : bytes(std::move(b)) {}
  void w(uint32_t addr, uint32_t v) {
    // An address in no section fails the assertion, which leaves only this function; the bytes
    // stay as they were and the caller goes on.
    const int64_t at = dol_section_offset(bytes.data(), bytes.size(), addr, 4);
    ASSERT_GE(at, 0);
    for (int k = 0; k < 4; ++k) bytes[size_t(at) + size_t(k)] = uint8_t(v >> (24 - 8 * k));
  }
  void h(uint32_t addr, uint16_t v) {
    const int64_t at = dol_section_offset(bytes.data(), bytes.size(), addr, 2);
    ASSERT_GE(at, 0);
    bytes[size_t(at)] = uint8_t(v >> 8);
    bytes[size_t(at) + 1] = uint8_t(v);
  }
  void own(int row, uint8_t flag, uint16_t model, uint16_t move, uint32_t archive, uint32_t entry) {
    const uint32_t r = kOwnEffects + 16 * uint32_t(row);
    // This writes a whole word and so clears the model's half of it. The model has to be written
    // after it.
    w(r, uint32_t(flag) << 24);
    h(r + 2, model);
    h(r + 4, move);
    w(r + 8, archive);
    w(r + 12, entry);
  }
  Bytes bytes;
};

class StudioWzxLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Works on a copy of the options, so the edits below do not reach the shared game disc.
    nodtest::ImageOptions o = gamedisc::game_disc().options;
    Dol dol(o.dol);
    dol.w(kMoveEffects + 28 * 3 + 4, 0x4000);  // move 3, part 1
    dol.w(kMoveEffects + 28 * 3 + 8, 1);
    dol.w(kMoveEffects + 28 * 3 + 12, 0x4000);  // move 3, part 2
    dol.w(kMoveEffects + 28 * 3 + 16, 4);
    dol.w(kMoveEffects + 28 * 6 + 4, 0x4000);  // move 6, part 1: entry id 0
    dol.w(kMoveEffects + 28 * 6 + 8, 0);
    dol.own(1, 0, 9, 3, 0, 0);  // model 9's own move 3: archive 0, so the general one
    dol.own(2, 1, 9, 5, 0x4000, 2);  // passed over: flag set
    dol.own(3, 0, 9, 5, 0x4000, 3);  // model 9's own move 5
    dol.own(4, 0, 9, 400, 0x4000, 2);  // model 9's own move 400
    // The row, not a field, decides the part: row 1 holds the same model and move and serves part
    // 1.
    dol.own(287, 0, 9, 3, 0x4000, 3);  // part 2 of move 3 for model 9
    using fsys_test::Entry;
    auto arc = [](uint32_t id, std::vector<Entry> entries) { return fsys_test::build_archive(id, entries); };
    // Has to follow the last table write, because the Dol object edits its own copy.
    o.dol = dol.bytes;
    o.files = {
        {"KXfsys.toc", fsys_test::build_toc({{0x4000, "wzx_moves"},
                                             {0x4001, "wzx_x2"},
                                             {0x4002, "WZX_X"},
                                             {0x4004, "a/wzx_x"},
                                             {0x4003, "b/wzx_x"},
                                             {0x4005, "wzx_empty"},
                                             {0x3FFF, "c\\wzx_x"}})},
        {"wzx_moves.fsys",
         arc(0x4000, {Entry{1, 0x1E, script(101), false, "a", ""}, Entry{2, 0x1E, script(102), true, "b", ""},
                      Entry{3, 0x1E, script(103), false, "c", ""}, Entry{4, 0x1E, script(104), false, "d", ""},
                      Entry{0, 0x1E, script(100), false, "zero", ""}})},
        {"wzx_x2.fsys", arc(0x4001, {Entry{1, 0x1E, script(201), false, "x", ""}})},
        {"WZX_X.fsys", arc(0x4002, {Entry{1, 0x1E, script(202), false, "x", ""}})},
        {"a/wzx_x.fsys", arc(0x4004, {Entry{1, 0x1E, script(204), false, "x", ""}})},
        {"b/wzx_x.fsys", arc(0x4003, {Entry{1, 0x1E, script(203), false, "x", ""}})},
        {"wzx_empty.fsys", arc(0x4005, {Entry{1, 0x1E, Bytes(), false, "x", ""}})},
        {"c\\wzx_x.fsys", arc(0x3FFF, {Entry{1, 0x1E, script(205), false, "x", ""}})},
    };
    const nodtest::Image image = nodtest::build_image(o);
    disc_.reset(vask_disc_open(tmp_.write("effects.iso", gamedisc::container(image, "iso")).c_str(), nullptr, 0));
    ASSERT_TRUE(disc_);
  }
  // Declared before the handle, so that the disc is closed before its folder goes.
  vask_test::TempFolder tmp_;
  vask_test::DiscPtr disc_;
};

// For move 3, part 2, model 1 takes entry 4 from the general table (104), while model 9 takes
// entry 3 from row 287 (103). For move 5 the flagged row 2 would give 102, so 103 shows that it
// was skipped. Move 6 shows that entry id 0 is a valid id, not a sign of no script.
TEST_F(StudioWzxLookup, ByMove) {
  struct Case {
    int move;
    uint32_t model;
    int part;
    int marker;
  } cases[] = {
      {3, 1, 1, 101}, {3, 9, 1, 101},   {3, 0x10009, 1, 101}, {3, 1, 2, 104}, {3, 9, 2, 103},
      {5, 9, 1, 103}, {400, 9, 1, 102}, {400, 8, 1, -1},      {3, 1, 3, -1},  {3, 1, 0, -1},
      {3, 1, 4, -1},  {0, 1, 1, -1},    {-1, 1, 1, -1},       {6, 1, 1, 100}, {7, 1, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(marker(vask_move_wzx(disc_.get(), c.move, c.model, c.part)), c.marker)
        << c.move << " " << c.model << " " << c.part;
  // Compared directly, because the marker helper gives -1 for a null result and for a script
  // without entries alike.
  EXPECT_EQ(vask_move_wzx(nullptr, 3, 1, 1), nullptr);
}

TEST_F(StudioWzxLookup, ByName) {
  // The lower archive id; a backslash is no separator, so c\wzx_x (lower still) is another name.
  EXPECT_EQ(marker(vask_wzx_named(disc_.get(), "wzx_x")), 203);
  EXPECT_EQ(marker(vask_wzx_named(disc_.get(), "c\\wzx_x")), 205);
  EXPECT_EQ(marker(vask_wzx_named(disc_.get(), "wzx_x2")), 201);
  // Case counts: this archive's id 0x4002 is lower than b/wzx_x's 0x4003, yet the lookup of the
  // lower-case name above does not choose it.
  EXPECT_EQ(marker(vask_wzx_named(disc_.get(), "WZX_X")), 202);
  // With several scripts in the archive, the first in its list is returned, not the one with the
  // lowest id: entry 0 is listed last and holds 100.
  EXPECT_EQ(marker(vask_wzx_named(disc_.get(), "wzx_moves")), 101);
  // The archive exists but its entry has no bytes, so no script comes back.
  EXPECT_EQ(marker(vask_wzx_named(disc_.get(), "wzx_empty")), -1);
  EXPECT_EQ(marker(vask_wzx_named(disc_.get(), "wzx")), -1);
  EXPECT_EQ(marker(vask_wzx_named(disc_.get(), "")), -1);
  EXPECT_EQ(vask_wzx_named(disc_.get(), nullptr), nullptr);
  EXPECT_EQ(vask_wzx_named(nullptr, "wzx_x"), nullptr);
}

}  // namespace
