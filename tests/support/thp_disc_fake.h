// What the movie player's test programs share: a movie file in memory behind the console's
// disc calls (their link routes DVDOpen, DVDClose, DVDRead, DVDReadPrio and DVDCancel
// here), the test thread's turn below the player's threads, and a movie started whole.
#pragma once

#include <cstdint>
#include <vector>

#include "pelorin/os_thread.h"

namespace vask::test {

struct FakeMovieDisc {
  std::vector<uint8_t> file;  // every name opens this file; empty: nothing opens
  bool open = false;
  int failReadAt = -1;  // a read at this offset comes back short
};

extern FakeMovieDisc g_movieDisc;

// While it lives the test thread runs below the player's threads (priorities 8 to 20), so
// that they run whenever it waits or yields; when it goes the player is stopped and closed
// and the thread's priority is put back.
class MoviePlayerTurn {
 public:
  MoviePlayerTurn();
  ~MoviePlayerTurn();
  MoviePlayerTurn(const MoviePlayerTurn&) = delete;
  MoviePlayerTurn& operator=(const MoviePlayerTurn&) = delete;

 private:
  OSThread* thread_;
};

// Puts `file` behind the disc and opens, prepares from the first frame and plays it with a
// buffer from low memory (the planes and stream buffers are handed over as console
// addresses): the buffer (pc_lowmem_free it), or null with a test failure.
uint8_t* start_movie(const std::vector<uint8_t>& file);

}  // namespace vask::test
