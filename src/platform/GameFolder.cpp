#include "platform/GameFolder.h"

#include <system_error>

#include "BootDigest.h"
#include "platform/FileIO.h"

namespace fs = std::filesystem;

namespace GameFolder {

namespace {

const char* const releasestamp = ".shipped-release";
const char* const bootstamp = ".shipped-boot-digest";

std::string readstamp(const fs::path& path) {
  std::string text;
  FileIO::readfile(path.string(), text, 256);
  return text;
}

bool writestamp(const fs::path& path, const std::string& text) {
  return FileIO::writefile(path.string(), text);
}

// Replaces into with a copy of from. The copy is the player's to write (and to replace at the
// next release) even where the shipped files are read-only.
bool replacecopy(const fs::path& from, const fs::path& into) {
  std::error_code ec;
  fs::remove_all(into, ec);
  if (ec) return false;
  fs::copy(from, into, fs::copy_options::recursive, ec);
  if (ec) return false;
  fs::permissions(into, fs::perms::owner_write, fs::perm_options::add, ec);
  if (ec || !fs::is_directory(into, ec)) return !ec;
  for (auto at = fs::recursive_directory_iterator(into, ec); !ec && at != fs::end(at);
       at.increment(ec)) {
    fs::permissions(at->path(), fs::perms::owner_write, fs::perm_options::add, ec);
  }
  return !ec;
}

// Everything shipped but the home folder, when the release changed.
bool refreshshipped(const fs::path& shipped, const fs::path& folder, const std::string& release) {
  if (readstamp(folder / releasestamp) == release) return true;
  std::error_code ec;
  bool whole = replacecopy(shipped / "assets", folder / "assets");
  // The languages are shipped whole, where there are any.
  if (fs::is_directory(shipped / "lang", ec)) {
    whole = replacecopy(shipped / "lang", folder / "lang") && whole;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "apps", ec)) {
    const fs::path name = entry.path().filename();
    if (name != "homedir") whole = replacecopy(entry.path(), folder / "apps" / name) && whole;
  }
  return !ec && whole && writestamp(folder / releasestamp, release);
}

// Copied under a temporary name first, so a start cut short never leaves half a home folder
// that later starts would take for the player's.
bool copyhome(const fs::path& shipped, const fs::path& folder) {
  const fs::path home = folder / "apps" / "homedir";
  std::error_code ec;
  if (fs::exists(fs::symlink_status(home, ec))) return true;
  const fs::path partial = folder / "apps" / ".homedir.new";
  if (!replacecopy(shipped / "apps" / "homedir", partial)) return false;
  fs::rename(partial, home, ec);
  return !ec;
}

// The boot checks boot.ini against the digest built into the program: a program with another
// digest brings its own boot.ini, or the player's game would boot infected.
bool followbootini(const fs::path& shipped, const fs::path& folder) {
  if (readstamp(folder / bootstamp) == KELVORA_BOOT_DIGEST) return true;
  std::string contents;
  return FileIO::readfile((shipped / "apps" / "homedir" / "boot.ini").string(), contents) &&
         FileIO::writefile((folder / "apps" / "homedir" / "boot.ini").string(), contents) &&
         writestamp(folder / bootstamp, KELVORA_BOOT_DIGEST);
}

}  // namespace

bool stage(const fs::path& shipped, const fs::path& folder, const std::string& release) {
  std::error_code ec;
  fs::create_directories(folder / "apps", ec);
  if (ec) return false;
  const bool refreshed = refreshshipped(shipped, folder, release);
  return copyhome(shipped, folder) && followbootini(shipped, folder) && refreshed;
}

}  // namespace GameFolder
