// What the graphics layer's files share among themselves: the draw test, the selected
// vertex description and the display-list capture's writer.
#pragma once

#include "kx/kx_gfx.h"

namespace kxgfx {

// The scene graph's current render mode (its video record), or the mode the layer applied
// last while the record is still empty.
const GXRenderModeObj& current_mode();

// Whether an acting primitive belongs to the layer and draw group being drawn.
bool draw_test();
// The description the vertices are sent with: the capture's while capturing, else the
// selected one or the default.
const KXVtxDesc* current_desc();
// Writes a primitive's header into the capture (checked).
void capture_begin(u16 vertexCount);
// Whether `vertices` more vertices fit; sets the capture's overflow when not.
bool capture_room(u32 vertices);
void capture_count_vertex(u32 vertices);
// The channel and stage state a primitive with `desc` is drawn with, computed into the
// layer's state and marked for the next flush, without sending it (gfxSetupChannelsTev
// is this and the flush).
void setup_channels_tev_state(const KXVtxDesc* desc);

}  // namespace kxgfx
