// Rooms for the room manager's tests: a room table written big-endian the way the game
// data holds it, a tiny script image whose functions wait some frames, and the archive
// loader's answers (every room file group loads at once while the fake is on).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "field/floor.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "src/kx/kx_test_support.h"

extern u32 g_kxtest_frame_step;

// The archive loader's fake: on, every group reads as loaded and each request is noted.
struct FakeArchives {
  bool on = false;
  std::vector<std::string> calls;
};
extern FakeArchives g_fake_archives;

namespace floortest {

using kxtest::Bytes;

struct Room {
  uint8_t kind = 1;
  uint8_t area = 0;
  uint32_t group = 0;
  uint32_t id = 0;
  uint32_t preScript = 0, mainScript = 0, postScript = 0;
  uint32_t preFunc = 0, mainFunc = 0, postFunc = 0;
  uint32_t placeName = 0;
  uint32_t shadowSlot = 0;
  uint32_t posSlot = 0;
  uint32_t charSlot = 0;
  uint32_t cameraSlot = 0;
  uint32_t screenSlot = 0;
};

inline uint32_t fn_addr(KXFloorJobFunc f) { return uint32_t(reinterpret_cast<uintptr_t>(f)); }

inline Bytes room_table(const std::vector<Room>& rooms) {
  Bytes b;
  for (const Room& r : rooms) {
    const size_t at = b.size();
    b.u8(uint8_t(r.kind << 5)).u8(r.area).u16(0).u32(r.group).u32(0).u32(r.id);
    b.u32(r.shadowSlot).u32(r.charSlot).u32(r.posSlot).u32(r.cameraSlot).u32(0).u32(r.placeName).u32(0).u32(0);
    b.u32(r.preScript).u32(r.mainScript).u32(r.postScript).u32(r.preFunc).u32(r.mainFunc).u32(r.postFunc);
    b.u32(r.screenSlot);
    EXPECT_EQ(b.size() - at, 0x4Cu);
  }
  return b;
}

// A script image (id 0x0031) whose function i waits waits[i] frames and ends.
inline KXVMScript* wait_scripts(const std::vector<uint16_t>& waits) {
  std::vector<Bytes> functions;
  for (uint16_t w : waits) {
    Bytes f;
    f.u8(8).u8(0).u32(w);            // push the frame count
    f.u8(36).u8(0).u8(0).u16(1);     // wait
    f.u8(8).u8(0).u32(0).u8(1);      // push 0, exit
    functions.push_back(f);
  }
  Bytes b;
  const uint32_t header = 24 + 4 * uint32_t(functions.size());
  uint32_t code = header;
  std::vector<uint32_t> offsets;
  for (const Bytes& f : functions) {
    offsets.push_back(code);
    code += uint32_t(f.size());
  }
  b.u16(0x0031).u16(0).u16(uint16_t(functions.size())).u16(0).u16(0).u8(0).u8(0);
  b.u32(code).u32(header).u32(0);
  for (uint32_t o : offsets) b.u32(o);
  for (const Bytes& f : functions) b.data.insert(b.data.end(), f.data.begin(), f.data.end());
  auto* image = reinterpret_cast<KXVMScript*>(b.in_heap());
  EXPECT_EQ(cms_RegisterScript(image), 0);
  return image;
}

inline uint32_t script_id(uint32_t function) { return 0x00310000u | function; }

}  // namespace floortest
