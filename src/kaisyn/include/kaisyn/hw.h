// What the runtime uses of the hardware layer and the PC back end.
#ifndef KAISYN_HW_H
#define KAISYN_HW_H

#include <kaisyn/hardware.h>

#endif  // KAISYN_HW_H
