// Stand-ins of field and world (field/field.h): the day-care registers no step callback.
#include "doredo/standin.h"
#include "field/field.h"

extern "C" {

VASK_STANDIN void sodateyaHeroCallBackInit(void) {}

}  // extern "C"
