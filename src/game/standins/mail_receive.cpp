// Stand-in of the mail-receive scene's end (records/mail_memo.h): no scene runs.
#include "doredo/standin.h"
#include "records/mail_memo.h"

extern "C" {

VASK_STANDIN void mailMainReceiveTerminate(void) {}

}  // extern "C"
