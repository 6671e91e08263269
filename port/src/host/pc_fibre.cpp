/*
 * Keeps track of which fibre runs and moves control between fibres through the back end's switch
 * routine. A new fibre gets a stack and a prepared first frame, so the first switch to it lands in
 * pc_fibre_entry. The thread's original stack becomes the main fibre, at the latest on the first
 * switch.
 */
#include "pc_fibre.h"

#include <stdio.h>
#include <stdlib.h>

#include "pc_fibre_sys.h"
#include "pc_lowmem.h"

namespace {

PcFibre s_main_fibre;
// Fibres belong to the game thread alone, so no lock guards these.
PcFibre* s_current = nullptr;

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

  // Comes last because the frame is laid below stack_top, which must be set by then.
  f->sp = pc_fibre_sys_first_frame(f, stack_size);
  return f;
}

void pc_fibre_switch(PcFibre* target) {
  PcFibre* from = s_current;
  if (from == nullptr) from = pc_fibre_init_main();
  if (target == from) return;
  // Recorded before the switch, since the code after the call runs only once something switches
  // back to this fibre.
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
