#include "pc_fibre.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pc_lowmem.h"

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

PcFibre s_main_fibre;
// Fibres belong to the game thread alone, so no lock guards these.
PcFibre* s_current = nullptr;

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

extern "C" {

PcFibre* pc_fibre_init_main(void) {
  if (!s_main_fibre.is_main) {
    s_main_fibre.is_main = 1;
    if (s_current == nullptr) s_current = &s_main_fibre;
  }
  return &s_main_fibre;
}

PcFibre* pc_fibre_create(size_t stack_size, PcFibreFunc entry, void* arg) {
  PcFibre* f = static_cast<PcFibre*>(calloc(1, sizeof(PcFibre)));
  if (f == nullptr) return nullptr;
  void* top = nullptr;
  f->stack_block = pc_lowmem_alloc_stack(stack_size, &top);
  if (f->stack_block == nullptr) {
    free(f);
    return nullptr;
  }
  f->stack_top = top;
  f->entry = entry;
  f->arg = arg;

  // The new fibre computes with the rounding, exception masks and precision of the
  // code that made it, not of whichever fibre happens to switch to it first.
  FirstFrame frame{};
  frame.mxcsr = read_mxcsr();
  frame.x87_cw = read_x87_cw();
  frame.rbx = reinterpret_cast<uintptr_t>(f);
  frame.ret = reinterpret_cast<uintptr_t>(&pc_fibre_trampoline);
  char* sp = static_cast<char*>(top) - sizeof(FirstFrame);
  memcpy(sp, &frame, sizeof frame);
  f->sp = sp;
  return f;
}

void pc_fibre_switch(PcFibre* target) {
  PcFibre* from = s_current;
  if (from == nullptr) from = pc_fibre_init_main();
  if (target == from) return;
  s_current = target;
  pc_fibre_switch_ctx(from, target->sp);
}

PcFibre* pc_fibre_current(void) { return s_current; }

void pc_fibre_destroy(PcFibre* fibre) {
  if (fibre == nullptr || fibre->is_main) return;
  if (fibre == s_current) {
    fputs("[pc_fibre] refusing to destroy the running fibre\n", stderr);
    return;
  }
  pc_lowmem_free_stack(fibre->stack_block);
  free(fibre);
}

void* pc_fibre_stack_top(const PcFibre* fibre) { return fibre != nullptr ? fibre->stack_top : nullptr; }

void pc_fibre_entry(PcFibre* fibre) {
  fibre->entry(fibre->arg);
  fputs("[pc_fibre] a fibre function returned; this is a bug\n", stderr);
  fflush(stderr);
  abort();
}

}  // extern "C"
