// The list of what the program adds to the console game, as the Settings window's list
// dialog shows it. Its structure is a modder's text file in the UI folder (adds.txt: one
// section, note or row a line) and its words come from the UI language files, so the list
// grows without a new program.
#pragma once

#include <string>

// The RML of the whole list: the introduction, then the file's entries in order. Reads
// ui/adds.txt anew at every call; without the file, the introduction alone. Main thread.
std::string pc_whatadds_rml();
