// A movie file in memory behind the console's disc calls, for the movie player's test
// programs: their link routes DVDOpen, DVDClose, DVDRead, DVDReadPrio and DVDCancel here.
#pragma once

#include <cstdint>
#include <vector>

namespace vask::test {

struct FakeMovieDisc {
  std::vector<uint8_t> file;  // every name opens this file; empty: nothing opens
  bool open = false;
  int failReadAt = -1;  // a read at this offset comes back short
};

extern FakeMovieDisc g_movieDisc;

}  // namespace vask::test
