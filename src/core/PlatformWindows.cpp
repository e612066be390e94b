#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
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

std::uintmax_t filesize(std::FILE* file) {
  const long long size = _filelengthi64(_fileno(file));
  return size < 0 ? 0 : static_cast<std::uintmax_t>(size);
}

bool canwrite(const std::string& path) {
  HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

std::FILE* createtemp(const std::string& folder, const std::string& prefix, std::string& name) {
  static unsigned long counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%08lx%04lx.tmp",
                  static_cast<unsigned long>(GetTickCount() ^ GetCurrentProcessId()),
                  ++counter & 0xffffUL);
    const std::string path = folder + "\\" + prefix + suffix;
    // CREATE_NEW fails when anything stands at the name, so nothing there is ever touched.
    HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      DeleteFileW(widen(path).c_str());
      errno = EIO;
      return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
      _close(fd);
      DeleteFileW(widen(path).c_str());
      errno = EIO;
      return nullptr;
    }
    name = path;
    return file;
  }
  errno = EEXIST;
  return nullptr;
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

Lock lockfile(const std::string& path) {
  static HANDLE held = INVALID_HANDLE_VALUE;
  if (held != INVALID_HANDLE_VALUE) {
    CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
  }
  // No sharing: a second game opening the same file is refused until this process ends.
  HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? Lock::busy : Lock::unavailable;
  }
  held = handle;
  return Lock::taken;
}

// A windowed program gets no console signals; closing its window is the way to end it.
void catchquitsignals() {}
bool quitasked() { return false; }

}  // namespace Platform
