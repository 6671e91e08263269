// Stand-in of the memory card's start (save/save.h): nothing is attached.
#include "doredo/standin.h"
#include "save/save.h"

extern "C" {

VASK_STANDIN void memcardInit(void*, void*) {}

}  // extern "C"
