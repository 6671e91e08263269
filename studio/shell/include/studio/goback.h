// The update area's "Go back": offered while the updater keeps a previous version that is
// not newer than the running one. Reads the update status the one-second timer keeps.
#pragma once

#include <string>

namespace studio {

// The previous version the updater keeps, without trailing line ends and blanks.
std::u16string goback_version();
bool goback_offered();
// The comparison itself: true unless `previous` is newer than `current` ("1.3" and
// "1.3.0" are one version).
bool version_not_newer(const std::string& previous, const std::string& current);

}  // namespace studio
