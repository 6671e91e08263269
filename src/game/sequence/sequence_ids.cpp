// The embedded resources' id counter.
#include "sequence/sequence_ids.h"

extern "C" {

u32 wazaSequenceResIdCounter = 0;

u32 wazaSequenceSysGetResID(void) {
  if (wazaSequenceResIdCounter == 0xFFFFFFFFu) wazaSequenceResIdCounter = 0;
  return ++wazaSequenceResIdCounter;
}

}  // extern "C"
