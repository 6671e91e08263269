// Real code with no stand-in: the check must not name it.
extern "C" {
int clock_now(void);
int clock_now(void) { return 12; }
}
