#include "pc_cms_natives.h"

#include <stdio.h>
#include <stdlib.h>

#include <new>

namespace {

PcNativeThunk* s_thunks = nullptr;
unsigned s_thunk_count = 0;

// Any native, called with eight integer and eight float arguments. Integer and float
// arguments travel in separate register files on this platform, each filled in argument
// order, so a native of up to eight of each finds every argument of its own kind where
// it expects it, whatever the order of the kinds in its declaration.
using AnyNative = uint32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, float,
                               float, float, float, float, float, float, float);

uint32_t call_any(const void* native, const uint32_t* i, const float* f) {
  const AnyNative fn = reinterpret_cast<AnyNative>(const_cast<void*>(native));
  return fn(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
}

}  // namespace

extern "C" {

const void* lbl_8047AC38 = nullptr;
uint32_t* lbl_8047AC40 = nullptr;
float* lbl_8047AC3C = nullptr;

const uint8_t* pc_cms_native_types = nullptr;

int thunk_order(const void* a, const void* b) {
  const uintptr_t x = reinterpret_cast<uintptr_t>(static_cast<const PcNativeThunk*>(a)->native);
  const uintptr_t y = reinterpret_cast<uintptr_t>(static_cast<const PcNativeThunk*>(b)->native);
  return x < y ? -1 : x > y ? 1 : 0;
}

void pc_cms_set_thunks(const PcNativeThunk* table, unsigned count) {
  delete[] s_thunks;
  s_thunks = nullptr;
  s_thunk_count = 0;
  if (table == nullptr || count == 0) return;
  s_thunks = new (std::nothrow) PcNativeThunk[count];
  if (s_thunks == nullptr) return;  // every call takes the generic path
  for (unsigned i = 0; i < count; ++i) s_thunks[i] = table[i];
  qsort(s_thunks, count, sizeof *s_thunks, thunk_order);
  s_thunk_count = count;
}

uint32_t cms_CallStdTrampoline(void) {
  const void* native = lbl_8047AC38;
  const uint32_t* ints = lbl_8047AC40;
  const float* floats = lbl_8047AC3C;
  const uintptr_t key = reinterpret_cast<uintptr_t>(native);
  unsigned lo = 0;
  unsigned hi = s_thunk_count;
  while (lo < hi) {
    const unsigned mid = (lo + hi) / 2;
    if (reinterpret_cast<uintptr_t>(s_thunks[mid].native) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < s_thunk_count && s_thunks[lo].native == native) return s_thunks[lo].thunk(ints, floats);
  return pc_cms_call_native(native, pc_cms_native_types, ints, floats);
}

uint32_t pc_cms_call_native(const void* native, const uint8_t* types, const uint32_t* ints, const float* floats) {
  static const float kNoFloats[8] = {};
  if (types == nullptr) {
    bool any = false;
    for (int k = 0; k < 8; ++k) any = any || !(floats[k] == 0.0f);  // a NaN counts as set
    if (any) {
      fprintf(stderr,
              "[kx_asm_host] native %p called with float arguments but no type bytes; set pc_cms_native_types\n",
              native);
    }
    return call_any(native, ints, kNoFloats);
  }
  // Arguments after the end byte get 0.
  uint32_t i[8] = {};
  float f[8] = {};
  unsigned ni = 0;
  unsigned nf = 0;
  for (int position = 0; position < 8 && types[position] != 0; ++position) {
    if (types[position] == 2) {
      f[nf] = floats[nf];
      ++nf;
    } else {
      i[ni] = ints[ni];
      ++ni;
    }
  }
  return call_any(native, i, f);
}

}  // extern "C"
