// The build configuration of Dear ImGui as this product compiles it: FreeType draws its
// letters, and its settings and log files go through SDL streams (the file hooks are the
// panel integration's, doredo/imgui.hpp), so that they follow the platform's paths and
// never touch the C library's FILE. tools/deps.sh builds the library with this header and
// installs it beside the library; every user of the library includes the same copy.
#pragma once

#define IMGUI_ENABLE_FREETYPE
#define IMGUI_DISABLE_DEFAULT_FILE_FUNCTIONS
#define IMGUI_DISABLE_OBSOLETE_FUNCTIONS

struct SDL_IOStream;
typedef SDL_IOStream* ImFileHandle;

// Defined by the panel integration (extern/doredo/lib/rmlui/files/imgui_files.cpp).
ImFileHandle ImFileOpen(const char* filename, const char* mode);
bool ImFileClose(ImFileHandle file);
unsigned long long ImFileGetSize(ImFileHandle file);
unsigned long long ImFileRead(void* data, unsigned long long size, unsigned long long count, ImFileHandle file);
unsigned long long ImFileWrite(const void* data, unsigned long long size, unsigned long long count, ImFileHandle file);
