// Stand-in of the hub's pages (hub_pages.h): the loose saves imported at start are not
// asked about.
#include "doredo/standin.h"
#include "hub_pages.h"

VASK_STANDIN void hub_saves_ask_loose() {}
