// The registry of the installed groups' sample directories and the use counts of their
// samples. A sample is loaded into sample memory on its first reference, and only while
// its group's upload is open. A group pushed without its sample data, while an upload
// callback is installed, streams them: each sample is read through the callback at its
// offset in the group's sample file.
#include "hw_pc_internal.h"

namespace {
struct SDIR_TAB {
  SDIR_DATA* data;
  u8* base;
  u16 numSmp;
  u8 streamed;
  u8 res;
};

constexpr u32 kMaxDirectories = 128;
SDIR_TAB directories[kMaxDirectories];
u32 directoryCount = 0;
SDIR_TAB* uploading = nullptr;

SDIR_DATA* find_in(const SDIR_TAB& d, u16 id) {
  u32 lo = 0;
  u32 hi = d.numSmp;
  while (lo < hi) {
    const u32 mid = (lo + hi) / 2;
    if (d.data[mid].id < id) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < d.numSmp && d.data[lo].id == id ? &d.data[lo] : nullptr;
}

SDIR_DATA* find_active(u16 id, SDIR_TAB** owner) {
  for (u32 i = 0; i < directoryCount; ++i) {
    SDIR_DATA* e = find_in(directories[i], id);
    if (e != nullptr && e->ref_cnt != 0) {
      if (owner != nullptr) *owner = &directories[i];
      return e;
    }
  }
  return nullptr;
}
}  // namespace

extern "C" {

BOOL dataInsertSDir(SDIR_DATA* sdir, void* smp_data) {
  if (sdir == nullptr) return FALSE;
  for (u32 i = 0; i < directoryCount; ++i) {
    if (directories[i].data == sdir) {
      directories[i].base = static_cast<u8*>(smp_data);
      directories[i].streamed = smp_data == nullptr && hwSampleUploadStreams() ? 1 : 0;
      uploading = &directories[i];
      return TRUE;
    }
  }
  if (directoryCount >= kMaxDirectories) return FALSE;
  u32 n = 0;
  while (sdir[n].id != 0xFFFF) {
    if (++n > 65535) return FALSE;
  }
  for (u32 i = 0; i < n; ++i) {
    sdir[i].addr = nullptr;
    sdir[i].ref_cnt = 0;
  }
  const u8 streamed = smp_data == nullptr && hwSampleUploadStreams() ? 1 : 0;
  directories[directoryCount] = SDIR_TAB{sdir, static_cast<u8*>(smp_data), static_cast<u16>(n), streamed, 0};
  uploading = &directories[directoryCount++];
  return TRUE;
}

void salPCFinishSampleUpload(void) {
  if (uploading != nullptr) {
    uploading->base = nullptr;
    uploading->streamed = 0;
  }
  uploading = nullptr;
}

BOOL dataRemoveSDir(SDIR_DATA* sdir) {
  u32 i = 0;
  while (i < directoryCount && directories[i].data != sdir) ++i;
  if (i == directoryCount) return FALSE;
  for (u32 k = 0; k < directories[i].numSmp; ++k) {
    if (sdir[k].ref_cnt != 0) return FALSE;
  }
  salPCFinishSampleUpload();
  for (u32 k = i + 1; k < directoryCount; ++k) directories[k - 1] = directories[k];
  --directoryCount;
  return TRUE;
}

void salPCResetSampleData(void) {
  directoryCount = 0;
  uploading = nullptr;
}

BOOL dataAddSampleReference(u16 sid) {
  SDIR_DATA* e = find_active(sid, nullptr);
  if (e != nullptr) {
    if (e->ref_cnt == 0xFFFF) return FALSE;
    ++e->ref_cnt;
    return TRUE;
  }
  if (uploading == nullptr || (uploading->base == nullptr && uploading->streamed == 0)) return FALSE;
  e = find_in(*uploading, sid);
  if (e == nullptr) return FALSE;
  // A streamed sample's address is its offset in the group's file, which the upload reads.
  e->addr = uploading->streamed != 0 ? reinterpret_cast<u8*>(uintptr_t(e->offset)) : uploading->base + e->offset;
  hwSaveSample(&e->header, &e->addr);
  if (e->addr == nullptr) return FALSE;
  e->ref_cnt = 1;
  return TRUE;
}

BOOL dataRemoveSampleReference(u16 sid) {
  SDIR_DATA* e = find_active(sid, nullptr);
  if (e == nullptr) return FALSE;
  if (--e->ref_cnt == 0) {
    hwRemoveSample(&e->header, e->addr);
    e->addr = nullptr;
  }
  return TRUE;
}

s32 dataGetSample(u16 sid, SAMPLE_INFO* newsmp) {
  if (newsmp == nullptr) return -1;
  SDIR_TAB* owner = nullptr;
  SDIR_DATA* e = find_active(sid, &owner);
  if (e == nullptr) return -1;
  newsmp->info = e->header.info;
  newsmp->addr = e->addr;
  newsmp->compType = static_cast<u8>(e->header.length >> 24);
  newsmp->length = e->header.length & 0xFFFFFF;
  newsmp->loop = e->header.loopOffset;
  newsmp->loopLength = e->header.loopLength;
  newsmp->extraData = e->extraData != 0 ? reinterpret_cast<u8*>(owner->data) + e->extraData : nullptr;
  newsmp->offset = 0;
  return 0;
}

}  // extern "C"
