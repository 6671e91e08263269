// The branch opcodes that test one fact about a creature or its side (a condition, an
// ability, a side condition, a stat stage, a type) and jump or fall through. Scripts steer
// most of their own course with them; the command table holds them.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void WS_CONDITION_CHECK(void);
void wsCmd1D(void);
void wsCmd1E(void);
void WS_SIDECONDITION_CHECK(void);
void wsCmd20(void);
void WS_WAZAKOUKA_CHECK(void);
void WS_CHECK_TYPE(void);
void wsCmdB4(void);

#ifdef __cplusplus
}  // extern "C"
#endif
