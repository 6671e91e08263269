// What the script machine's two files share: the images registered with their lengths
// (the image header holds none, and the machine keeps each script inside its own image)
// and the readers of an image's header.
#pragma once

#include <vector>

#include "kx/kx_vm.h"

#define KXVM_SOURCE "src/game/kx_vm"

namespace kxvm {

struct Registered {
  u32 base;  // console address of the image
  u32 length;  // bytes, as checked at registration
};

// The images linked into the registry, in the order they were registered.
std::vector<Registered>& registry();
// The registered image at that address, or null.
const Registered* registered(u32 base);

u16 image_id(const KXVMScript* image);
u16 func_count(const KXVMScript* image);
u32 func_offset(const KXVMScript* image, u32 index);
// The lowest non-zero function offset: where the globals area ends.
u32 lowest_function(const KXVMScript* image);

}  // namespace kxvm
