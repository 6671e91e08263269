// A stand-in of the weather, left behind after the real weather (../weather.cpp) arrived:
// the stand-in check must name it.
#include "doredo/standin.h"

extern "C" {
int weather_today(void);
int weather_tomorrow(void);
VASK_STANDIN int weather_today(void) { return 0; }
VASK_STANDIN int weather_tomorrow(void) { return 0; }
}
