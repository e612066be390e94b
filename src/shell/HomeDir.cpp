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

std::optional<fs::path> homefile(const std::string& name, bool followlast) {
  const fs::path word(name);
  if (word.has_root_path()) return std::nullopt;
  for (const fs::path& part : word) {
    if (part == "..") return std::nullopt;
  }
  const fs::path home = homedir();
  std::error_code ec;
  const fs::path realhome = fs::weakly_canonical(home, ec);
  if (ec) return std::nullopt;
  fs::path full = home / word;
  // A link whose target does not exist yet cannot be resolved here; writing through it would
  // create its target wherever it points, so such a name counts as no file.
  if (followlast && fs::is_symlink(fs::symlink_status(full, ec)) && !fs::exists(full, ec)) {
    return std::nullopt;
  }
  fs::path resolved;
  if (followlast) {
    resolved = fs::weakly_canonical(full, ec);
  } else {
    resolved = fs::weakly_canonical(full.parent_path(), ec) / full.filename();
  }
  if (ec || !within(realhome, resolved)) return std::nullopt;
  return full;
}
