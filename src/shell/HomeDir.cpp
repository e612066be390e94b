#include "shell/HomeDir.h"

#include <algorithm>
#include <system_error>

#include "raylib.h"

namespace fs = std::filesystem;

namespace {

bool within(const fs::path& base, const fs::path& target) {
  const auto diverge = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  return diverge.first == base.end();
}

}  // namespace

fs::path homedir() { return fs::path(GetWorkingDirectory()) / "apps" / "homedir"; }

bool namesfile(const std::string& name, bool followlast) {
  const fs::path word(name);
  if (word.has_root_path()) return false;
  for (const fs::path& part : word) {
    if (part == "..") return false;
  }
  std::error_code ec;
  const fs::path home = fs::weakly_canonical(homedir(), ec);
  if (ec) return false;
  const fs::path full = homedir() / word;
  // A link whose target does not exist yet cannot be resolved here; writing through it would
  // create its target wherever it points, so such a name counts as no file.
  if (followlast && fs::is_symlink(fs::symlink_status(full, ec)) && !fs::exists(full, ec)) {
    return false;
  }
  fs::path resolved;
  if (followlast) {
    resolved = fs::weakly_canonical(full, ec);
  } else {
    resolved = fs::weakly_canonical(full.parent_path(), ec) / full.filename();
  }
  return !ec && within(home, resolved);
}
