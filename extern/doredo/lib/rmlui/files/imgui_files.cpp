// Dear ImGui's file functions over SDL streams, so that its settings and log files follow
// the platform's paths and file layer.
#include <SDL3/SDL_iostream.h>

#include "imgui.h"

// Gives Dear ImGui open, close, size, read and write calls whose file handle is an SDL stream.
// Null arguments are turned away before SDL is called, and reads and writes count in whole items
// as fread and fwrite do.
ImFileHandle ImFileOpen(const char* filename, const char* mode) {
  if (filename == nullptr || mode == nullptr) return nullptr;
  return SDL_IOFromFile(filename, mode);
}

bool ImFileClose(ImFileHandle file) { return file == nullptr || SDL_CloseIO(file); }

unsigned long long ImFileGetSize(ImFileHandle file) {
  // The all-ones value stands for an unknown size, since 0 is the size of an empty file.
  if (file == nullptr) return ~0ull;
  const Sint64 size = SDL_GetIOSize(file);
  return size < 0 ? ~0ull : static_cast<unsigned long long>(size);
}

unsigned long long ImFileRead(void* data, unsigned long long size, unsigned long long count, ImFileHandle file) {
  // The division finds a size * count that would wrap around before the product is formed.
  if (file == nullptr || data == nullptr || size == 0 || count == 0 || count > ~0ull / size) return 0;
  const unsigned long long total = size * count;
  unsigned long long done = 0;
  while (done < total) {
    const size_t got = SDL_ReadIO(file, static_cast<char*>(data) + done, static_cast<size_t>(total - done));
    if (got == 0) break;
    done += got;
  }
  // Only complete items count: 30 bytes of ten 4-byte items return 7.
  return done == total ? count : done / size;
}

unsigned long long ImFileWrite(const void* data, unsigned long long size, unsigned long long count, ImFileHandle file) {
  if (file == nullptr || data == nullptr || size == 0 || count == 0 || count > ~0ull / size) return 0;
  const unsigned long long total = size * count;
  unsigned long long done = 0;
  // A write may take only part of the bytes, so the rest is offered again until a call takes none.
  while (done < total) {
    const size_t put = SDL_WriteIO(file, static_cast<const char*>(data) + done, static_cast<size_t>(total - done));
    if (put == 0) break;
    done += put;
  }
  return done == total ? count : done / size;
}
