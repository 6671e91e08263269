// Virtual samples: this system configures no virtual-sample buffers and no callback, so
// every voice stays unmapped and the notifications only answer as an unmapped voice does.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

extern "C" {

static u8 vs_voice_map[64];
static u32 vs_instance_counter;
static void* vs_callback;

void vsInit(void) {
  vs_instance_counter = 0;
  vs_callback = nullptr;
  for (u8& m : vs_voice_map) m = 0xFF;
}

u32 vsSampleStartNotify(u8 voice) {
  salHw->setVirtualSampleLoopBuffer(voice, nullptr, 0);
  return 0xFFFFFFFFu;
}

void vsSampleEndNotify(u32 pubID) {
  if (pubID == 0xFFFFFFFFu || (pubID & 0xFF) >= 64 || vs_voice_map[pubID & 0xFF] == 0xFF) {
    return;
  }
}

void vsSampleUpdates(void) {
  if (vs_callback == nullptr) {
    return;
  }
}

}  // extern "C"
