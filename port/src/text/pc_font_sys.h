// What the game letters' fonts need of the operating system: a font installed for the
// user or the system, found by family and style. The Linux back end asks fontconfig
// (linux/pc_font_sys_linux.cpp).
#pragma once

#include <string>

// The file and face index of the installed face whose family is exactly `family` and whose
// style is exactly `style`; false when none is installed.
bool pc_font_sys_find(const char* family, const char* style, std::string& path, int& index);
