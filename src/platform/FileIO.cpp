#include "platform/FileIO.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "lang/Catalogue.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace FileIO {

const char* const toolargeline = N_("file too large to read (over 32 MB)\n");

namespace {

// Deep enough for any chain a person makes; a loop ends here too.
constexpr int maxlinkhops = 40;

// Where writing to path really lands: the end of its chain of symbolic links, even when that
// end does not exist yet. A loop, or a link that leads to something other than a regular file
// (a folder, a device, a pipe), is not written through: the name itself gets the new file.
fs::path writetarget(const fs::path& path) {
  fs::path at = path;
  for (int hops = 0; hops < maxlinkhops; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) {
      const fs::file_status st = fs::status(at, ec);
      if (fs::exists(st) && !fs::is_regular_file(st)) return path;
      return at;
    }
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) return path;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return path;
}

fs::path folderof(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

bool isregularfile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::status(path, ec));
}

bool finish(std::FILE* file, bool filled) {
  const bool synced = filled && Platform::syncfile(file);
  const bool closed = std::fclose(file) == 0;
  return synced && closed;
}

// The fallback for a folder that takes no new file: the new content is written over the old
// one, then the file is cut to its new length, so it never stands empty in between.
bool writeinplace(const fs::path& target, const std::function<bool(std::FILE*)>& fill) {
  std::FILE* file = std::fopen(target.string().c_str(), "r+b");
  if (file == nullptr) return false;
  bool ok = fill(file) && std::fflush(file) == 0;
  const long length = ok ? std::ftell(file) : -1;
  ok = ok && length >= 0;
  if (ok) {
    std::error_code ec;
    fs::resize_file(target, static_cast<std::uintmax_t>(length), ec);
    ok = !ec;
  }
  return finish(file, ok);
}

}  // namespace

File openread(const std::string& path) { return File(Platform::openregular(path)); }

bool isreadable(const std::string& path) { return static_cast<bool>(openread(path)); }

bool toolarge(std::FILE* file, std::uintmax_t limit) { return Platform::filesize(file) > limit; }

bool LineReader::next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (at_ == end_) {
      if (block_.empty()) block_.resize(65536);
      at_ = 0;
      end_ = std::fread(block_.data(), 1, block_.size(), file_);
      if (end_ == 0) return any;
    }
    any = true;
    const char* from = block_.data() + at_;
    const std::size_t left = end_ - at_;
    const void* brk = std::memchr(from, '\n', left);
    if (brk != nullptr) {
      const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(brk) - from);
      line.append(from, n);
      at_ += n + 1;
      return true;
    }
    line.append(from, left);
    at_ = end_;
  }
}

bool readfile(const std::string& path, std::string& contents, std::uintmax_t limit) {
  contents.clear();
  const File file = openread(path);
  if (!file || toolarge(file.get(), limit)) return false;
  char chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    contents.append(chunk, got);
    // The file may have grown since it was measured.
    if (contents.size() > limit) break;
  }
  if (std::ferror(file.get()) != 0 || contents.size() > limit) {
    contents.clear();
    return false;
  }
  return true;
}

bool readlines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  const File file = openread(path);
  if (!file || toolarge(file.get())) return false;
  LineReader reader(file.get());
  std::string line;
  while (reader.next(line)) lines.push_back(line);
  if (std::ferror(file.get()) != 0) {
    lines.clear();
    return false;
  }
  return true;
}

bool writefile(const std::string& path, const std::function<bool(std::FILE*)>& fill) {
  const fs::path target = writetarget(fs::path(path));
  const fs::path folder = folderof(target);
  const bool existing = isregularfile(target);
  // A file its owner made read-only stays as it is, as it would for a plain write.
  if (existing && !Platform::canwrite(target.string())) return false;

  std::string temp;
  std::FILE* out =
      Platform::createtemp(folder.string(), "." + target.filename().string() + ".", temp);
  if (out == nullptr) {
    // Only a folder that refuses new files earns the in-place write; a full disk does not, as
    // writing over the only copy there could cut it short.
    const bool refused = errno == EACCES || errno == EPERM;
    if (!refused || !existing || !writeinplace(target, fill)) return false;
    Platform::persist();
    return true;
  }
  bool ok = finish(out, fill(out));
  std::error_code ec;
  if (ok && existing) {
    const fs::file_status st = fs::status(target, ec);
    if (!ec) fs::permissions(temp, st.permissions(), fs::perm_options::replace, ec);
  }
  ok = ok && Platform::replacefile(temp, target.string());
  if (!ok) {
    fs::remove(temp, ec);
    return false;
  }
  Platform::syncfolder(folder.string());
  Platform::persist();
  return true;
}

bool removefile(const std::string& path) {
  std::error_code ec;
  if (!fs::remove(fs::path(path), ec)) return false;
  Platform::syncfolder(folderof(fs::path(path)).string());
  Platform::persist();
  return true;
}

bool renamefile(const std::string& from, const std::string& to) {
  if (!Platform::replacefile(from, to)) return false;
  Platform::syncfolder(folderof(fs::path(to)).string());
  Platform::persist();
  return true;
}

bool renamenew(const std::string& from, const std::string& to) {
  if (!Platform::renamenew(from, to)) return false;
  Platform::syncfolder(folderof(fs::path(to)).string());
  Platform::persist();
  return true;
}

bool writefile(const std::string& path, const std::string& contents) {
  return writefile(path, [&contents](std::FILE* file) {
    return std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  });
}

}  // namespace FileIO
