// Frame smoothing, texture packs and play speed: the frame-smoothing planner, the
// inventory of 2D pieces it works with, and texture replacement packs. They are not built
// yet; their stand-ins (standins/smooth.cpp) smooth nothing and register no texture.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Resets frame smoothing at a room change.
void pc_smooth_room_entered(uint32_t room);

// The inventory of 2D pieces (VASK_UI_INVENTORY): started once, told of each room entry.
void pc_ui_inventory_init(void);
void pc_ui_inventory_room_entered(uint32_t room);

// Loads the replacement pack in `folder` (default options) and lets it replace the
// registered list; returns the number of entries now registered.
size_t pc_texture_pack_register(const char* folder);

#ifdef __cplusplus
}
#endif
