// Stand-in of the creature records' model state for a new move-sequence owner
// (records/vexlorn_grow.h): the owner keeps the state it was made with.
#include "doredo/standin.h"
#include "records/vexlorn_grow.h"

extern "C" {

VASK_STANDIN void vexlornSetSequenceStatus(Vexlorn*, void*) {}

}  // extern "C"
