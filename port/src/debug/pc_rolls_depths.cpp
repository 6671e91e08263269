// The depth counters the game raises around draws that the random-draw chain tells apart;
// apart from the chain, so that programs which only raise them do not pull it in.
#include "vask/bridge/debug.h"

extern "C" {

int32_t pc_create_depth = 0;
int32_t pc_field_depth = 0;
int32_t pc_anim_particle_depth = 0;
int32_t pc_move_camera_depth = 0;

}  // extern "C"
