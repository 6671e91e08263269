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
#include "support/game_records_writer.h"

extern u32 g_kxtest_frame_step;

// The archive loader's fake: on, every group reads as loaded and each request is noted.
struct FakeArchives {
  bool on = false;
  std::vector<std::string> calls;
};
extern FakeArchives g_fake_archives;

namespace floortest {

using kxtest::Bytes;

using Room = gamerec::Room;

inline uint32_t fn_addr(KXFloorJobFunc f) { return uint32_t(reinterpret_cast<uintptr_t>(f)); }

inline Bytes room_table(const std::vector<Room>& rooms) {
  Bytes b;
  for (const Room& r : rooms) gamerec::room(b.data, r);
  return b;
}

// A script image (id 0x0031) whose function i waits waits[i] frames and ends.
inline KXVMScript* wait_scripts(const std::vector<uint16_t>& waits) {
  std::vector<Bytes> functions;
  for (uint16_t w : waits) {
    Bytes f;
    f.u8(8).u8(0).u32(w);  // push the frame count
    f.u8(36).u8(0).u8(0).u16(1);  // wait
    f.u8(8).u8(0).u32(0).u8(1);  // push 0, exit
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
