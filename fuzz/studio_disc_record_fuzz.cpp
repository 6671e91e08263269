// The game program's disc-check record as the studio reads it, over any bytes, against an
// image file of the target's own (half of the inputs name its very size and time), and the
// identity line from any game id. Checks: the text always says what the check found, and
// the line always starts with the id (or "no game id").
#include <stddef.h>
#include <stdint.h>

#include <SDL3/SDL_filesystem.h>

#include <string>

#include "fuzz_scratch.h"
#include "pc_disc_record.h"
#include "studio/disc_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = vaskfuzz::scratch() / "image.iso";
  const auto record = vaskfuzz::scratch() / "disc-check.txt";
  static const bool made = [&] {
    vaskfuzz::write_file(image, "disc", 4);
    return true;
  }();
  (void)made;
  std::string text(reinterpret_cast<const char*>(data), size);
  // An odd first byte puts the image's own key in front, so that the outcome word is read.
  if (size > 0 && (data[0] & 1)) text = pc_disc_image_key(image.c_str(), "usa") + "\n" + text.substr(1);
  vaskfuzz::write_file(record, text.data(), text.size());
  const std::string says = studio::disc_check_text(image, record);
  if (says.rfind("Velmaris's disc check: ", 0) != 0) __builtin_trap();
  const std::string id = text.substr(0, text.find('\n')).substr(0, 8);
  const std::string line = studio::identity_line(id, size > 8 ? text.substr(8, 40) : "", int(size % 3) - 1, says);
  if (line.rfind(id.empty() ? "no game id" : id, 0) != 0) __builtin_trap();
  return 0;
}
