// Stand-in of a mail's opening when first read (records/mail_memo.h): nothing happens.
#include "doredo/standin.h"
#include "records/mail_memo.h"

extern "C" {

VASK_STANDIN void fn_801D228C(s32) {}

}  // extern "C"
