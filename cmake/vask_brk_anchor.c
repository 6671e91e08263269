/* The kernel starts the heap (brk) of a non-PIE program at a random place up to 1 GiB
   past the end of its highest segment. Linked at 0x10000000 alone, that heap could land
   on the console's low memory (0x40000000) or main memory (0x80000000) before they are
   mapped. This one small segment, placed just past the locked cache, moves the heap's
   start above every fixed console range. Nothing refers to it. */
__attribute__((used, section(".vask_brk_anchor"))) static char vask_brk_anchor[16];
