// The first switch frame of a new fibre, in the layout that pc_fibre_switch_x86_64.S pops
// for the System V x86-64 calling convention.
#include <stdint.h>
#include <string.h>

#include "linux/pc_fibre_linux.h"
#include "pc_fibre_sys.h"

namespace {

// The first switch frame of a new fibre; see pc_fibre_switch_x86_64.S for the layout.
struct FirstFrame {
  uint32_t mxcsr;
  uint16_t x87_cw;
  uint16_t filler;
  uint64_t r15, r14, r13, r12, rbx, rbp;
  uint64_t ret;
};
static_assert(sizeof(FirstFrame) == 64, "the switch routine pops exactly this frame");

uint32_t read_mxcsr() {
  uint32_t v;
  __asm__ volatile("stmxcsr %0" : "=m"(v));
  return v;
}

uint16_t read_x87_cw() {
  uint16_t v;
  __asm__ volatile("fnstcw %0" : "=m"(v));
  return v;
}

}  // namespace

extern "C" void* pc_fibre_sys_first_frame(PcFibre* fibre, size_t) {
  // The new fibre computes with the rounding, exception masks and precision of the
  // code that made it, not of whichever fibre happens to switch to it first.
  FirstFrame frame{};
  frame.mxcsr = read_mxcsr();
  frame.x87_cw = read_x87_cw();
  frame.rbx = reinterpret_cast<uintptr_t>(fibre);
  frame.ret = reinterpret_cast<uintptr_t>(&pc_fibre_trampoline);
  char* sp = static_cast<char*>(fibre->stack_top) - sizeof(FirstFrame);
  memcpy(sp, &frame, sizeof frame);
  return sp;
}
