// The real weather of the stand-in check's planted duplicate: today's has arrived,
// tomorrow's not yet.
extern "C" {
int weather_today(void);
int weather_today(void) { return 3; }
}
