/* The mark of a stand-in: a strong definition that keeps the name and signature of
 * something a later piece of work builds, so that its callers can be written now. Each
 * layer keeps its stand-ins in its one standins/ folder, declared in the header of their
 * real provider; when the real definition arrives the stand-in is deleted in the same
 * change. The mark expands to nothing: it is there for readers and for the search. */
#ifndef DOREDO_STANDIN_H
#define DOREDO_STANDIN_H

#define VASK_STANDIN

#endif
