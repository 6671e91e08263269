// Stand-in of the boot sequence (movie/thp_player.h): with the logo movies it ends at once.
#include "doredo/standin.h"
#include "movie/thp_player.h"

extern "C" {

VASK_STANDIN void movieBootStart(void) {}

}  // extern "C"
