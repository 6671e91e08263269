// The player's disc facts of the room camera lists and the screen texture: the log texts
// the description places at console addresses, each as the disc holds it (words of our own,
// not the program's), with a text of the same shape beside it that a reader one place off
// would take; and the screen's restore word, which the description says the game's data
// holds without naming the function.
#include "support/player_disc_facts.h"

namespace playerdisc {

std::vector<AddressText> address_texts() {
  return {
      // A blend with no points: a line without arguments.
      {0x80272770, "fieldCamera: the list holds no point\n", 0x80272740, "fieldCamera: a decoy's line\n"},
      // A face out of the table: the line's format, which prints the name below.
      {0x80272000, "%s: face index past the table\n", 0x80271FC0, "%s: a decoy's face line\n"},
      // The name it prints; the next table follows close behind, so the decoy lies just
      // past its end.
      {0x8035B4E8, "faceFlagLookup", 0x8035B4F7, "decoy"},
  };
}

std::vector<SlotFact> screen_slot_facts() {
  // Word 0 of the screen's handler table: the restore function, named nowhere.
  return {{"lbl_802727C8", 0, 0, 0, "?"}};
}

}  // namespace playerdisc
