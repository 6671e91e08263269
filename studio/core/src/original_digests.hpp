// The releases the studio accepts and their main executables' digests. The digests are
// build data made from the user's own discs (none ship with the sources); the build
// compiles either the generated table or original_digests_none.cpp.
#pragma once

namespace vask {

inline constexpr const char* kOriginalIds[3] = {"RQ4E01", "RQ4P01", "RQ4J01"};
// 40 lower-case hexadecimal digits each, or "" when the build had no disc of that release.
extern const char* const kOriginalDigests[3];

}  // namespace vask
