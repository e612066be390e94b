#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/Platform.h"

namespace Platform {

namespace {

// The game's paths are UTF-8; Windows takes them as UTF-16.
std::wstring widen(const std::string& path) {
  if (path.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), &wide[0], n);
  return wide;
}

}  // namespace

std::FILE* openregular(const std::string& path) {
  const std::wstring wide = widen(path);
  if (wide.empty()) return nullptr;
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all; devices (CON, NUL, COM1)
  // and pipes do, so the handle's type is checked before anything is read from it.
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "rb");
  if (file == nullptr) _close(fd);  // closes the handle too
  return file;
}

bool syncfile(std::FILE* file) {
  if (std::fflush(file) != 0 || std::ferror(file) != 0) return false;
  return _commit(_fileno(file)) == 0;
}

bool replacefile(const std::string& from, const std::string& to) {
  // A plain rename refuses to replace an existing file on Windows; this one replaces it, and
  // returns only once the move is on the disk.
  return MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// MOVEFILE_WRITE_THROUGH already made the rename durable; Windows cannot sync a folder.
void syncfolder(const std::string&) {}

void persist() {}

}  // namespace Platform
