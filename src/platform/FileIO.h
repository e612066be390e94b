#pragma once
// The one way the game reads and writes its files. Reading opens regular files only, so a pipe
// or a device in place of a file can never freeze a frame; writing goes through a temporary file
// that replaces the old one in one step, so a crash or a full disk never leaves half a file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FileIO {

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// The most the game reads of one file: far beyond any text a person writes, far below memory.
constexpr std::uintmax_t maxreadbytes = std::uintmax_t{32} << 20;
// What the player is told when a file is larger than that.
extern const char* const toolargeline;

// Opens path for reading when it is a regular file; empty for anything else (missing, a folder,
// a pipe, a device), which callers treat like a missing file.
File openread(const std::string& path);
// True when openread would open path.
bool isreadable(const std::string& path);
// True when the open file holds more than limit bytes.
bool toolarge(std::FILE* file, std::uintmax_t limit = maxreadbytes);

// Reads a file line by line in large blocks: the next line, without its '\n' (nothing else is
// stripped). False at the end of the file when no character was left; a last line without '\n'
// still counts.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  bool next(std::string& line);

 private:
  std::FILE* file_;
  std::vector<char> block_;
  std::size_t at_ = 0, end_ = 0;
};

// The whole file. False, with contents emptied, when it cannot be opened or read to its end, or
// holds more than limit bytes.
bool readfile(const std::string& path, std::string& contents, std::uintmax_t limit = maxreadbytes);
// The file's lines, as LineReader gives them. False as readfile.
bool readlines(const std::string& path, std::vector<std::string>& lines);

// Writes a file through fill, which returns false when it could not write everything. The data
// goes to a temporary file beside the target, is flushed to the disk and then renamed over the
// target, so the target always holds either its old or its new content, whole. A symbolic link
// is written through to its target, and an existing file keeps its permission bits. A file the
// process may not write is refused, as a plain write would be. The temporary file gets a name
// of its own, created afresh, so nothing else in the folder is ever touched. When the folder
// cannot take a new file but the file itself is writable, it is rewritten in place. False when
// nothing could be written; the old content is then untouched.
bool writefile(const std::string& path, const std::function<bool(std::FILE*)>& fill);
bool writefile(const std::string& path, const std::string& contents);

// Removes the file or link at path (never what a link leads to) and makes the removal last
// where the platform keeps its files elsewhere (the web build). False when nothing was removed.
bool removefile(const std::string& path);
// Renames from over to in one step (a file or link already at to is replaced) and makes it last.
bool renamefile(const std::string& from, const std::string& to);
// Renames from to to only while nothing at all stands at to, and makes it last. False when it
// could not, errno EEXIST when the name was taken: what stands there is never replaced and a
// link there is never followed.
bool renamenew(const std::string& from, const std::string& to);

}  // namespace FileIO
