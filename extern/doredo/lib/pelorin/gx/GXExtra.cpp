// The port's release calls: they tell the processor to drop its cached copy of an object.
#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;

extern "C" {

void GXDestroyTexObj(GXTexObj* obj) {
  auto* t = reinterpret_cast<GXTexObj_*>(obj);
  if (t->texObjId != 0) {
    write_sub(doredo::gx::GX_DOREDO_DESTROY_TEXOBJ);
    fifo::write_u32(t->texObjId);
  }
  t->texObjId = 0;
}

void GXDestroyTlutObj(GXTlutObj* obj) {
  auto* t = reinterpret_cast<GXTlutObj_*>(obj);
  if (t->tlutObjId != 0) {
    write_sub(doredo::gx::GX_DOREDO_DESTROY_TLUT);
    fifo::write_u32(t->tlutObjId);
  }
  t->tlutObjId = 0;
}

void GXDestroyCopyTex(void* dest) {
  if (dest != nullptr) {
    write_sub(doredo::gx::GX_DOREDO_DESTROY_COPY_TEX);
    fifo::write_u64(reinterpret_cast<uintptr_t>(dest));
  }
}

}  // extern "C"
