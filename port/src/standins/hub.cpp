// The stand-in of the hub's run (pc_hub.h). With no hub the start-up ends the frame it opened, as
// the hub does before its loop, waits until that frame went through the render worker,
// says how many frames were presented and then acts as if the hub's window was closed.
#include <stdio.h>

#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/platform.hpp"
#include "doredo/standin.h"
#include "pc_hub.h"
#include "pc_vi.h"

extern "C" {

VASK_STANDIN int pc_hub_run(void) {
  pc_vi_close_first_frame();
  doredo::gfx::synchronize();
  printf("[hub] placeholder: %llu frame(s) presented before the hub\n",
         static_cast<unsigned long long>(doredo::present::presented_frames()));
  return 0;
}

}  // extern "C"
