// Stand-ins of what the battle-mode flow asks of the battle engine: setting a trainer data
// record's kind (battle/fight_data.h).
#include "battle/fight_data.h"
#include "doredo/byte_order.hpp"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void fightTrainerDataBiosSetKindDataId(void* record, u16 kind) {
  if (record != nullptr) doredo::store_be16(static_cast<u8*>(record) + 2, kind);
}

}  // extern "C"
