// The mark on every stand-in definition of the studio core: a function that keeps the
// real name and signature of something a later piece of work builds, so that its callers
// can be written now. It expands to nothing; it is there to be found (and the check that
// fails once a real definition appears beside a stand-in looks for these files).
#pragma once

#define VASK_STANDIN
