#include "core/FileIO.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/Platform.h"

namespace fs = std::filesystem;

namespace FileIO {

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

bool readline(std::FILE* file, std::string& line) {
  line.clear();
  int c = std::fgetc(file);
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = std::fgetc(file);
  }
  return true;
}

bool readfile(const std::string& path, std::string& contents) {
  contents.clear();
  const File file = openread(path);
  if (!file) return false;
  char chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) contents.append(chunk, got);
  if (std::ferror(file.get()) != 0) {
    contents.clear();
    return false;
  }
  return true;
}

bool readlines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  if (!readfile(path, text)) return false;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

bool writefile(const std::string& path, const std::function<bool(std::FILE*)>& fill) {
  const fs::path target = writetarget(fs::path(path));
  const fs::path folder = folderof(target);
  const bool existing = isregularfile(target);
  // One fixed name per target: a save cut short leaves at most one leftover, which the next save
  // of the same file clears away first.
  const fs::path temp = folder / ("." + target.filename().string() + ".tmp");
  std::error_code ec;
  fs::remove(temp, ec);

  std::FILE* out = std::fopen(temp.string().c_str(), "wb");
  if (out == nullptr) {
    // Only a folder that refuses new files earns the in-place write; a full disk does not, as
    // writing over the only copy there could cut it short.
    const bool refused = errno == EACCES || errno == EPERM;
    if (!refused || !existing || !writeinplace(target, fill)) return false;
    Platform::persist();
    return true;
  }
  bool ok = finish(out, fill(out));
  if (ok && existing) {
    const fs::file_status st = fs::status(target, ec);
    if (!ec) fs::permissions(temp, st.permissions(), fs::perm_options::replace, ec);
  }
  ok = ok && Platform::replacefile(temp.string(), target.string());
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

bool writefile(const std::string& path, const std::string& contents) {
  return writefile(path, [&contents](std::FILE* file) {
    return std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  });
}

}  // namespace FileIO
