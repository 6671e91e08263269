// The demo driver. The scene index lives in the save (story flag 2909) and the scene table
// comes with the disc, so an index past the table or an empty entry plays nothing: the next
// visit starts again at the first scene.
#include "link/demo_driver.h"

#include "kx/data_decl.h"

#include "doredo/byte_order.hpp"
#include "field/demo_scene.h"
#include "field/floor_read.h"
#include "pelorin/os_stubs.h"
#include "records/flags.h"

extern "C" {

u32 lbl_802EEC70[31];

}  // extern "C"

// The demo scenes' functions, big-endian program addresses.
VASK_DATA_PLAIN(lbl_802EEC70, 0x802EEC70, 124);
VASK_DATA_SLOTS(lbl_802EEC70, 4, 4, "0:fn");

namespace {

constexpr u32 kSceneFlag = 2909;
constexpr u32 kScenes = 31;

using DemoScene = void (*)(u32 group);

}  // namespace

extern "C" {

void fn_8008C700(void) {
  lbl_8047A690 = 0;
  lbl_8047A694[0] = 0;
  lbl_8047A694[1] = 0;
  const u32 k = std082_flagGetValue(kSceneFlag);
  if (k >= kScenes) {
    OSReport("[demo] scene index %u of story flag %u is past the %u scenes: none plays, the next visit plays the first\n",
             k, kSceneFlag, kScenes);
  } else if (const u32 entry = doredo::load_be32(&lbl_802EEC70[k]); entry != 0) {
    // The table holds program addresses below 4 GB.
    reinterpret_cast<DemoScene>(uintptr_t(entry))(std093_getCurrentGroupID());
  } else {
    OSReport("[demo] scene %u has no entry in the scene table: none plays\n", k);
  }
  _flagSet(kSceneFlag, k + 1 >= kScenes ? 0 : k + 1);
}

u32 fn_8008C78C(void) { return std082_flagGetValue(kSceneFlag); }

}  // extern "C"
