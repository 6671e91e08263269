// The scanned cards' section of the save body as the save code initialises it: the save
// code knows the section by this name, the card code (link/mirto.h) by mirtoSaveClear.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Clears the whole section through mirtoSaveClear.
void fn_80083CBC(void* section);

#ifdef __cplusplus
}  // extern "C"
#endif
