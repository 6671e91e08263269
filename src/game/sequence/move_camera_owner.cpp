// The move camera as the battle's random camera reaches it: who holds the camera, and a
// shot of an owner when no sequence holds it. Apart from the rest of the camera so that the
// battle tests' fakes of these two replace this whole file.
#include "moves/move_scripts.h"
#include "sequence/move_camera.h"
#include "sequence_internal.h"
#include "vask/bridge/debug.h"

extern "C" {

void* battleCameraWazaGetOwner(void) { return seqsys::at<WazaEffect>(lbl_8047B3EC); }

void battleCameraStartOwner(void* owner) {
  if (!lbl_8047B3F4 || lbl_8047B3F0 != 0) return;
  if (lbl_8047B3EC != 0) battleCameraEndWaza();
  ++pc_move_camera_depth;
  battleCameraStartWaza(static_cast<WazaEffect*>(owner), nullptr);
  --pc_move_camera_depth;
}

}  // extern "C"
