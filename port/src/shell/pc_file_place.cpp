/*
 * Picks free names and puts files under them in two ways. place_bytes and copy_to_free_name fill a
 * file named after the target plus ".part" and finish in claim, which renames it.
 * move_to_free_name renames its source directly. A name from free_path is only a proposal, since
 * another program may take it before the rename, so the copy and the move ask again when that
 * happens.
 */
#include "pc_file_place.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>

#include "doredo/io.hpp"

namespace pc_files {

namespace {

namespace fs = std::filesystem;

// Leans towards "taken" when in doubt: a path that cannot be converted counts, and so does one
// whose status cannot be read, because only a definite not_found is free. Links are not followed,
// so a link to nothing still occupies its name.
bool taken(const std::string& path) {
  fs::path p;
  if (!doredo::io::fs_path_of(path, &p)) return true;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(p, ec);
  return st.type() != fs::file_type::not_found;
}

void remove_quietly(const std::string& path) {
  fs::path p;
  std::error_code ec;
  if (doredo::io::fs_path_of(path, &p)) fs::remove(p, ec);
}

// The name's extension, ".iso" of "Disc.iso"; a leading dot is part of the stem.
size_t extension_at(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

// SDL keeps one error text per thread, so this has to run before another SDL call replaces it.
std::string sdl_reason(const char* what) {
  const char* e = SDL_GetError();
  return std::string(what) + (e != nullptr && e[0] != '\0' ? std::string(": ") + e : std::string());
}

// Renames the finished ".part" file to `path` unless taken; removes it otherwise.
int claim(const std::string& part, const std::string& path, std::string* why) {
  fs::path from;
  fs::path to;
  if (!doredo::io::fs_path_of(part, &from) || !doredo::io::fs_path_of(path, &to)) {
    remove_quietly(part);
    *why = "the name is not valid UTF-8";
    return -1;
  }
  switch (doredo::io::rename_noreplace(from, to)) {
    case doredo::io::RenameOutcome::Renamed: return 1;
    // Losing the name is not a failure: *why stays unset and the 0 lets the caller choose between
    // giving up and trying another name.
    case doredo::io::RenameOutcome::TargetExists: remove_quietly(part); return 0;
    case doredo::io::RenameOutcome::Failed: break;
  }
  *why = sdl_reason("the finished copy could not take its name");
  remove_quietly(part);
  return -1;
}

}  // namespace

std::string free_path(const std::string& folder, const std::string& name) {
  if (!taken(folder + name)) return folder + name;
  // "Disc.iso" splits at 4 into "Disc" and ".iso", so the first variant is "Disc (2).iso". Without
  // an extension the split is at the end and `ext` is empty.
  const size_t dot = extension_at(name);
  const std::string stem = name.substr(0, dot);
  const std::string ext = name.substr(dot);
  for (int n = 2; n <= 9999; ++n) {
    const std::string candidate = folder + stem + " (" + std::to_string(n) + ")" + ext;
    if (!taken(candidate)) return candidate;
  }
  return {};
}

int place_bytes(const std::string& path, const void* data, size_t size, std::string* why) {
  std::string ignored;
  if (why == nullptr) why = &ignored;
  const std::string part = path + ".part";
  fs::path p;
  if (!doredo::io::fs_path_of(part, &p)) {
    *why = "the name is not valid UTF-8";
    return -1;
  }
  // This fills only the ".part" name; the wanted name is first touched in claim.
  if (!doredo::io::write_file_atomic(p, std::span<const uint8_t>(static_cast<const uint8_t*>(data), size))) {
    *why = sdl_reason("it could not be written");
    return -1;
  }
  return claim(part, path, why);
}

std::string copy_to_free_name(const std::string& from, const std::string& folder, const std::string& name, uint64_t max,
                              std::string* why, bool (*progress)(uint64_t, uint64_t, void*), void* context,
                              size_t block) {
  std::string ignored;
  if (why == nullptr) why = &ignored;
  fs::path src;
  if (!doredo::io::fs_path_of(from, &src)) {
    *why = "the name is not valid UTF-8";
    return {};
  }
  doredo::io::Stream in;
  try {
    in = doredo::io::open_file(src, "rb");
  } catch (const std::exception&) {
    in.reset();
  }
  if (!in) {
    *why = sdl_reason("it could not be opened");
    return {};
  }
  const Sint64 total = SDL_GetIOSize(in.get());
  // Tested before the cast below, which would turn a negative size into a huge one.
  if (total < 0) {
    *why = sdl_reason("its size could not be read");
    return {};
  }
  if (uint64_t(total) > max) {
    *why = "it is larger than such a file can be";
    return {};
  }
  // Each round that loses its name to another program copies the whole file again under a new one;
  // the limit keeps this from going on for ever.
  for (int tries = 0; tries < 100; ++tries) {
    const std::string path = free_path(folder, name);
    if (path.empty()) {
      *why = "no free name is left";
      return {};
    }
    const std::string part = path + ".part";
    fs::path p;
    if (!doredo::io::fs_path_of(part, &p)) {
      *why = "the name is not valid UTF-8";
      return {};
    }
    doredo::io::AtomicFileWriter out = doredo::io::open_atomic_file(p);
    if (!out) {
      *why = sdl_reason("the copy could not be made");
      return {};
    }
    // After a lost round the stream stands at its end, so every round rewinds.
    if (SDL_SeekIO(in.get(), 0, SDL_IO_SEEK_SET) != 0) {
      *why = sdl_reason("it could not be read");
      return {};
    }
    // The lower bound also keeps a `block` of 0 from giving pieces of no bytes, with which the
    // loop would never advance.
    std::vector<uint8_t> buffer(std::max<size_t>(block, 4096));
    uint64_t done = 0;
    // With the default block, 2,500,000 bytes go as 1,048,576 twice and then 402,848. An empty
    // file skips the loop and is still placed, without a call to `progress`.
    while (done < uint64_t(total)) {
      const size_t n = size_t(std::min<uint64_t>(buffer.size(), uint64_t(total) - done));
      if (!doredo::io::read_exact(in.get(), buffer.data(), n)) {
        *why = sdl_reason("it could not be read");
        return {};
      }
      if (!doredo::io::write_exact(out.get(), buffer.data(), n)) {
        *why = sdl_reason("the copy could not be written");
        return {};
      }
      done += n;
      // Also asked after the last piece, so a copy can still be stopped when `done` equals the
      // total.
      if (progress != nullptr && !progress(done, uint64_t(total), context)) {
        *why = "the copy was stopped";
        return {};
      }
    }
    // claim renames the file by its ".part" name, so the commit has to come first.
    if (!out.commit()) {
      *why = sdl_reason("the copy could not be finished");
      return {};
    }
    const int placed = claim(part, path, why);
    if (placed > 0) return path;
    if (placed < 0) return {};
  }
  *why = "every name it tried was taken meanwhile";
  return {};
}

std::string move_to_free_name(const std::string& from, const std::string& folder, const std::string& name,
                              std::string* why) {
  std::string ignored;
  if (why == nullptr) why = &ignored;
  fs::path src;
  if (!doredo::io::fs_path_of(from, &src)) {
    *why = "the name is not valid UTF-8";
    return {};
  }
  for (int tries = 0; tries < 100; ++tries) {
    const std::string path = free_path(folder, name);
    fs::path to;
    if (path.empty() || !doredo::io::fs_path_of(path, &to)) {
      *why = "no free name is left";
      return {};
    }
    switch (doredo::io::rename_noreplace(src, to)) {
      case doredo::io::RenameOutcome::Renamed: return path;
      // This continues the for loop, not the switch: the next round asks for a new name.
      case doredo::io::RenameOutcome::TargetExists: continue;
      case doredo::io::RenameOutcome::Failed: *why = sdl_reason("it could not be moved"); return {};
    }
  }
  *why = "every name it tried was taken meanwhile";
  return {};
}

bool remove_when_same_size(const std::string& from, const std::string& copy) {
  fs::path a;
  fs::path b;
  if (!doredo::io::fs_path_of(from, &a) || !doredo::io::fs_path_of(copy, &b)) return false;
  std::error_code ea;
  std::error_code eb;
  const uintmax_t sa = fs::file_size(a, ea);
  const uintmax_t sb = fs::file_size(b, eb);
  // A size that cannot be read comes back as the same largest value for both files, so the errors
  // must be tested as well as the sizes.
  if (ea || eb || sa != sb) return false;
  std::error_code ec;
  // Removing a file that is already gone gives false without an error, so true means this call
  // removed it.
  return fs::remove(a, ec) && !ec;
}

}  // namespace pc_files
