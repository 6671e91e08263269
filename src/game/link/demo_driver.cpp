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
// Entry k plays scene k.
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "0", demoScene00);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "1", demoScene01);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "2", demoScene02);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "3", demoScene03);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "4", demoScene04);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "5", demoScene05);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "6", demoScene06);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "7", demoScene07);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "8", demoScene08);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "9", demoScene09);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "10", demoScene10);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "11", demoScene11);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "12", demoScene12);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "13", demoScene13);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "14", demoScene14);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "15", demoScene15);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "16", demoScene16);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "17", demoScene17);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "18", demoScene18);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "19", demoScene19);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "20", demoScene20);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "21", demoScene21);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "22", demoScene22);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "23", demoScene23);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "24", demoScene24);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "25", demoScene25);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "26", demoScene26);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "27", demoScene27);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "28", demoScene28);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "29", demoScene29);
VASK_DATA_BIND(lbl_802EEC70, 4, 0, "30", demoScene30);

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
    OSReport(
        "[demo] scene index %u of story flag %u is past the %u scenes: none plays, the next visit plays the first\n", k,
        kSceneFlag, kScenes);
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
