/*
 * Checks how joint trees are scanned for indexed vertex arrays, and which size is then passed on
 * when an array is set up. Tests build big-endian attribute descriptors and display lists by hand,
 * hang them on polygon, display and joint objects, run the scan, and query the recorded size by
 * array address. Records outlast each scan and are shared by the whole process, so the set-up
 * tests can scan first and call fn_800B84E0 afterwards. One separate test covers clearing the
 * panic context.
 */
#include "pc_host_routines.h"

#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>


// Records what the array set-up hands to the graphics interface (the test's link routes
// GXSetArray here: --wrap, in tests/CMakeLists.txt).
struct SetArrayCall {
  uint32_t attr;
  const void* data;
  uint32_t size;
  uint8_t stride;
  bool le;
};
// Grows with each captured call, so a test empties it right before the call it wants to inspect.
static std::vector<SetArrayCall> g_set_array_calls;

// Needs C linkage, since the linker looks for exactly this unmangled name. It only records the
// arguments and doesn't forward to the real function.
extern "C" void __wrap_GXSetArray(uint32_t attr, const void* data, uint32_t size, uint8_t stride, bool le) {
  g_set_array_calls.push_back({attr, data, size, stride, le});
}

namespace {

TEST(HostRoutines, SaveContextClearsThePanicContext) {
  // Filled with a non-zero pattern first, so the zeros found afterwards must come from the call.
  memset(&lbl_80465080, 0xCD, sizeof lbl_80465080);
  testing::internal::CaptureStderr();
  KPL_SaveContext();
  const std::string err = testing::internal::GetCapturedStderr();
  for (uint8_t b : lbl_80465080.storage) ASSERT_EQ(b, 0);
  EXPECT_EQ(sizeof lbl_80465080, 712u);
  EXPECT_TRUE(err.starts_with("[kpl_debug_host] KPL_SaveContext (panic context) called from 0x")) << err;
}

// ---- Vertex-array sizes ------------------------------------------------------------------

struct Attr {
  // In these tests type 1 puts the data in the display list itself, 2 an 8-bit index and 3 a
  // 16-bit index.
  uint32_t attr, type, comp_cnt, comp_type;
  uint16_t stride;
  uint32_t vertex;
};

// Stores the most significant byte first: 0x80200000 becomes 80 20 00 00. The vector must already
// reach at + 4, as indexing doesn't grow it.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (24 - 8 * i));
}

// Each descriptor takes 24 bytes, with one extra entry for the terminator. Bytes 16 and 17 are
// left at zero.
std::vector<uint8_t> desc_list(const std::vector<Attr>& attrs) {
  std::vector<uint8_t> v((attrs.size() + 1) * 24, 0);
  for (size_t i = 0; i < attrs.size(); ++i) {
    const Attr& a = attrs[i];
    put32(v, i * 24 + 0, a.attr);
    put32(v, i * 24 + 4, a.type);
    put32(v, i * 24 + 8, a.comp_cnt);
    put32(v, i * 24 + 12, a.comp_type);
    v[i * 24 + 18] = uint8_t(a.stride >> 8);
    v[i * 24 + 19] = uint8_t(a.stride);
    put32(v, i * 24 + 20, a.vertex);
  }
  // Attribute 255 marks the end of the list.
  put32(v, attrs.size() * 24, 255);
  return v;
}

// A display list padded with zeros to whole 32-byte units.
std::vector<uint8_t> display(std::vector<uint8_t> bytes) {
  // Rounds up, so 3 bytes become 32, while a length of exactly 32 stays as it is.
  bytes.resize((bytes.size() + 31) / 32 * 32, 0);
  return bytes;
}

// Owns the buffers that pobj points into, so it must outlive any scan that uses it. A copy's pobj
// would still point at the source's buffers.
struct Polygon {
  std::vector<uint8_t> verts, disp;
  KPL_PObj pobj{};
  Polygon(const std::vector<Attr>& attrs, std::vector<uint8_t> d)
      : verts(desc_list(attrs)), disp(display(std::move(d))) {
    pobj.verts = verts.data();
    pobj.display = disp.data();
    pobj.n_display = uint16_t(disp.size() / 32);
  }
};

KPL_DObj dobj_of(KPL_PObj* p) {
  KPL_DObj d{};
  d.pobj = p;
  return d;
}

KPL_JObj joint_of(uint32_t flags, KPL_DObj* d, KPL_JObj* next, KPL_JObj* child) {
  KPL_JObj j{};
  j.flags = flags;
  j.u.dobj = d;
  j.next = next;
  j.child = child;
  return j;
}

void scan_one(Polygon& p) {
  KPL_DObj dobj = dobj_of(&p.pobj);
  KPL_JObj joint = joint_of(0, &dobj, nullptr, nullptr);
  pc_kpl_scan_arrays(&joint);
}

// The records live for the whole process: every test uses addresses of its own.
TEST(HostRoutines, IndexedAttributesRecordTheirHighestIndexTimesStride) {
  // Position with 16-bit indices, a direct normal (9 bytes of 8-bit components), and a
  // colour with 8-bit indices.
  Polygon p({{9, 3, 1, 3, 6, 0x80200000u}, {10, 1, 1, 0, 0, 0x80210000u}, {11, 2, 1, 5, 4, 0x80220000u}},
            {0x90, 0x00, 0x02,  // draw, 2 vertices
             0x01, 0x2C, 1,    2,    3,    4, 5, 6, 7, 8, 9, 0x05,  // 300, normal, 5
             0x00, 0x07, 9,    9,    9,    9, 9, 9, 9, 9, 9, 0x11,  // 7, normal, 17
             0x00,  // skipped
             0x98, 0x00, 0x01, 0x01, 0x2D, 1, 2, 3, 4, 5, 6, 7,    8, 9, 0x02,  // 301
             0x20, 0x7F, 0xFF, 0xFF});  // ends the list
  scan_one(p);
  // Index 0 also takes an element, hence one more than the highest index: (301 + 1) * 6 = 1812
  // bytes.
  EXPECT_EQ(pc_kpl_array_size(0x80200000u), 302u * 6);
  EXPECT_EQ(pc_kpl_array_size(0x80220000u), 18u * 4);
  EXPECT_EQ(pc_kpl_array_size(0x80210000u), 0u);  // direct data has no array
}

TEST(HostRoutines, SharedArrayKeepsTheLargerSize) {
  Polygon small({{9, 2, 1, 4, 12, 0x80300000u}}, {0x90, 0x00, 0x01, 0x03});
  Polygon large({{13, 2, 1, 4, 8, 0x80300000u}}, {0x90, 0x00, 0x01, 0x09});
  Polygon smaller({{9, 2, 1, 4, 12, 0x80300000u}}, {0x90, 0x00, 0x01, 0x01});
  small.pobj.next = &large.pobj;
  large.pobj.next = &smaller.pobj;
  // Earlier tests may have left records behind, so only the increase is compared.
  const uint32_t before = pc_kpl_array_count();
  scan_one(small);
  // The three polygons need 4 * 12 = 48, 10 * 8 = 80 and 2 * 12 = 24 bytes. The largest comes
  // second, so this also shows that a later, smaller need doesn't lower the record, and that
  // differing attributes share one record per address.
  EXPECT_EQ(pc_kpl_array_size(0x80300000u), 80u);
  EXPECT_EQ(pc_kpl_array_count(), before + 1);
}

TEST(HostRoutines, DisplayListEndingMidDrawStopsCounting) {
  // Announces 100 vertices but the 32-byte list holds fewer; zeros past the data are
  // read as index 0 and do not raise the highest index.
  std::vector<uint8_t> d = {0x90, 0x00, 0x64};
  for (uint8_t i = 1; i <= 20; ++i) d.push_back(i);
  Polygon p({{9, 2, 1, 4, 4, 0x80400000u}}, d);
  // Three header bytes and 20 indices make 23 bytes, padded to one 32-byte unit.
  ASSERT_EQ(p.pobj.n_display, 1u);
  scan_one(p);
  EXPECT_EQ(pc_kpl_array_size(0x80400000u), 21u * 4);
}

TEST(HostRoutines, ScanFollowsSiblingsAndChildrenAsTheFlagsAllow) {
  Polygon a({{9, 2, 1, 4, 4, 0x80500000u}}, {0x90, 0x00, 0x01, 0x01});
  Polygon b({{9, 2, 1, 4, 4, 0x80510000u}}, {0x90, 0x00, 0x01, 0x01});
  Polygon c({{9, 2, 1, 4, 4, 0x80520000u}}, {0x90, 0x00, 0x01, 0x01});
  Polygon d({{9, 2, 1, 4, 4, 0x80530000u}}, {0x90, 0x00, 0x01, 0x01});
  Polygon e({{9, 2, 1, 4, 4, 0x80540000u}}, {0x90, 0x00, 0x01, 0x01});
  KPL_DObj da = dobj_of(&a.pobj), db = dobj_of(&b.pobj), dc = dobj_of(&c.pobj), dd = dobj_of(&d.pobj),
           de = dobj_of(&e.pobj);
  // root(a) -> child particle joint (b, skipped) with child (c, scanned);
  // root's sibling (d) has 0x1000: its child (e) is not scanned.
  KPL_JObj jc = joint_of(0, &dc, nullptr, nullptr);
  // Flag 0x20 skips the joint's own polygons but not its children; 0x1000 below does the reverse.
  KPL_JObj jb = joint_of(0x20, &db, nullptr, &jc);
  KPL_JObj je = joint_of(0, &de, nullptr, nullptr);
  KPL_JObj jd = joint_of(0x1000, &dd, nullptr, &je);
  KPL_JObj ja = joint_of(0, &da, &jd, &jb);
  pc_kpl_scan_arrays(&ja);
  EXPECT_EQ(pc_kpl_array_size(0x80500000u), 8u);
  EXPECT_EQ(pc_kpl_array_size(0x80510000u), 0u);
  EXPECT_EQ(pc_kpl_array_size(0x80520000u), 8u);
  EXPECT_EQ(pc_kpl_array_size(0x80530000u), 8u);
  EXPECT_EQ(pc_kpl_array_size(0x80540000u), 0u);
}

TEST(HostRoutines, NullListsAreSkipped) {
  Polygon p({{9, 2, 1, 4, 4, 0x80600000u}}, {0x90, 0x00, 0x01, 0x01});
  p.pobj.display = nullptr;
  scan_one(p);
  EXPECT_EQ(pc_kpl_array_size(0x80600000u), 0u);
}

TEST(HostRoutines, ArraySetUpUsesTheRecordOrAFallback) {
  Polygon p({{9, 2, 1, 4, 12, 0x80700000u}}, {0x90, 0x00, 0x01, 0x04});
  scan_one(p);
  struct Case {
    uint32_t address;
    uint32_t size;
    bool le;
  };
  // The recorded array gives (4 + 1) * 12 = 60. Without a record the size is 65536, cut short
  // where 0x81800000 comes sooner: 0x817FF000 leaves 4096.
  for (const Case c : {Case{0x80700000u, 60, false}, Case{0x817FF000u, 4096, true}, Case{0x80100000u, 65536, true},
                       Case{0x817F0000u, 65536, true}, Case{0x90000000u, 65536, true}}) {
    g_set_array_calls.clear();
    fn_800B84E0(9, c.address, 12);
    ASSERT_EQ(g_set_array_calls.size(), 1u);
    const SetArrayCall& call = g_set_array_calls[0];
    EXPECT_EQ(call.attr, 9u);
    EXPECT_EQ(call.data, reinterpret_cast<const void*>(uintptr_t(c.address)));
    EXPECT_EQ(call.size, c.size) << std::hex << c.address;
    EXPECT_EQ(call.stride, 12);
    EXPECT_EQ(call.le, c.le) << std::hex << c.address;
  }
}

TEST(HostRoutines, FullRecordTableFallsBack) {
  // Filling the table would spoil the other tests of this process: do it in a child.
  EXPECT_EXIT(
      {
        uint32_t address = 0x90000000u;
        while (pc_kpl_array_count() < PC_KPL_MAX_ARRAYS) {
          // The address moves on at every pass because a repeated one would add no record and the
          // loop would never end.
          Polygon p({{9, 2, 1, 4, 4, address += 0x100}}, {0x90, 0x00, 0x01, 0x01});
          scan_one(p);
        }
        Polygon extra({{9, 2, 1, 4, 4, 0x817FF800u}}, {0x90, 0x00, 0x01, 0x01});
        scan_one(extra);
        g_set_array_calls.clear();
        fn_800B84E0(9, 0x817FF800u, 4);
        const bool ok = pc_kpl_array_count() == PC_KPL_MAX_ARRAYS && pc_kpl_array_size(0x817FF800u) == 0 &&
                        g_set_array_calls.size() == 1 && g_set_array_calls[0].size == 2048 && g_set_array_calls[0].le;
        _exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
