#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lang/Catalogue.h"
#include "platform/GameFolder.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

// The program's manifest makes UTF-8 the code page of every narrow Windows call, so the game's
// paths are UTF-8 from raylib's GetWorkingDirectory to fopen. The C library's own conversion,
// which std::filesystem uses between narrow and wide names, stays with its "C" locale and would
// read each byte as one character: these take its place with UTF-8 (all five, as the C library
// defines them together). A character beyond the Basic Multilingual Plane needs two wide
// characters, which mbrtowc cannot return; such a name stays unreadable (EILSEQ), as it was.
namespace {

constexpr std::size_t invalid = static_cast<std::size_t>(-1);
constexpr std::size_t incomplete = static_cast<std::size_t>(-2);

std::size_t utf8towide(wchar_t* out, const char* in, std::size_t n) {
  if (n == 0) return incomplete;
  const auto* bytes = reinterpret_cast<const unsigned char*>(in);
  unsigned long c = bytes[0];
  const std::size_t length = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : 0;
  if (length == 0) {
    errno = EILSEQ;
    return invalid;
  }
  if (length > 1) c &= length == 2 ? 0x1fUL : 0x0fUL;
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= n) return incomplete;
    if ((bytes[i] & 0xc0) != 0x80) {
      errno = EILSEQ;
      return invalid;
    }
    c = (c << 6) | (bytes[i] & 0x3fUL);
  }
  if (out != nullptr) *out = static_cast<wchar_t>(c);
  return c == 0 ? 0 : length;
}

std::size_t widetoutf8(char* out, wchar_t wide) {
  const unsigned long c = static_cast<unsigned long>(wide) & 0xffffUL;
  if (c >= 0xd800 && c < 0xe000) {
    errno = EILSEQ;
    return invalid;
  }
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xc0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3f));
    return 2;
  }
  out[0] = static_cast<char>(0xe0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
  out[2] = static_cast<char>(0x80 | (c & 0x3f));
  return 3;
}

}  // namespace

extern "C" std::size_t mbrtowc(wchar_t* out, const char* in, std::size_t n, std::mbstate_t*) {
  return in == nullptr ? 0 : utf8towide(out, in, n);
}

extern "C" std::size_t mbrlen(const char* in, std::size_t n, std::mbstate_t*) {
  return in == nullptr ? 0 : utf8towide(nullptr, in, n);
}

extern "C" std::size_t mbsrtowcs(wchar_t* out, const char** in, std::size_t room, std::mbstate_t*) {
  std::size_t count = 0;
  const char* at = *in;
  while (out == nullptr || count < room) {
    wchar_t wide = 0;
    const std::size_t used = utf8towide(&wide, at, 4);
    if (used == invalid || used == incomplete) {
      errno = EILSEQ;
      if (out != nullptr) *in = at;
      return invalid;
    }
    if (out != nullptr) out[count] = wide;
    if (used == 0) {
      if (out != nullptr) *in = nullptr;
      return count;
    }
    at += used;
    ++count;
  }
  *in = at;
  return count;
}

extern "C" std::size_t wcrtomb(char* out, wchar_t wide, std::mbstate_t*) {
  char ignored[4];
  return widetoutf8(out != nullptr ? out : ignored, out != nullptr ? wide : L'\0');
}

extern "C" std::size_t wcsrtombs(char* out, const wchar_t** in, std::size_t room, std::mbstate_t*) {
  std::size_t count = 0;
  const wchar_t* at = *in;
  for (;; ++at) {
    char bytes[4];
    const std::size_t length = widetoutf8(bytes, *at);
    if (length == invalid) {
      if (out != nullptr) *in = at;
      return invalid;
    }
    if (*at == L'\0') {
      if (out != nullptr) {
        if (count < room) {
          out[count] = '\0';
          *in = nullptr;
        } else {
          *in = at;
        }
      }
      return count;
    }
    if (out != nullptr) {
      if (count + length > room) {
        *in = at;
        return count;
      }
      for (std::size_t i = 0; i < length; ++i) out[count + i] = bytes[i];
    }
    count += length;
  }
}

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

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr,
                      nullptr);
  return text;
}

fs::path programfile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &name[0], static_cast<DWORD>(name.size()));
    if (n == 0) return fs::path();
    if (n < name.size()) {
      name.resize(n);
      return fs::path(name);
    }
    name.resize(name.size() * 2);
  }
}

// Whether a new file can be made in folder, which is what saving needs. The probe is gone again
// when its handle closes.
bool folderwritable(const fs::path& folder) {
  const fs::path probe = folder / (L".kelvora-probe-" + std::to_wstring(GetCurrentProcessId()));
  HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

fs::path localappdata() {
  wchar_t value[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? fs::path(value) : fs::path();
}

// Names this build of the program, so that the per-user copy follows a new one.
std::string programrelease(const fs::path& program) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(program.c_str(), GetFileExInfoStandard, &data)) return std::string();
  return std::to_string(data.nFileSizeLow) + " " +
         std::to_string(data.ftLastWriteTime.dwHighDateTime) + " " +
         std::to_string(data.ftLastWriteTime.dwLowDateTime) + "\n";
}

}  // namespace

std::vector<std::string> entergamefolder() {
  const fs::path program = programfile();
  const fs::path folder = program.parent_path();
  if (folder.empty()) return {};
  // The zip is portable: unpacked where the player can write, it plays where it is.
  if (folderwritable(folder) || localappdata().empty()) {
    SetCurrentDirectoryW(folder.c_str());
    return {};
  }
  const fs::path kept = localappdata() / L"Kelvora";
  if (!GameFolder::stage(folder, kept, programrelease(program))) {
    SetCurrentDirectoryW(folder.c_str());
    return {N_("the game's folder cannot be written, nor a copy made in\n"),
            narrow(kept.wstring()) + "\\\n", N_("nothing is saved this time\n")};
  }
  SetCurrentDirectoryW(kept.c_str());
  return {N_("the game's folder cannot be written; you play from\n"),
          narrow(kept.wstring()) + "\\\n"};
}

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

bool renamenew(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when anything stands at to.
  if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0) return true;
  const DWORD error = GetLastError();
  errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST
          : error == ERROR_ACCESS_DENIED                              ? EACCES
                                                                      : EIO;
  return false;
}

bool canwritefolder(const std::string& folder) { return folderwritable(fs::path(widen(folder))); }

// MOVEFILE_WRITE_THROUGH already made the rename durable; Windows cannot sync a folder.
void syncfolder(const std::string&) {}

void persist() {}

// Every language's files are in the folder the game was unpacked with.
bool languagehere(const std::string& /*code*/) { return true; }

// The user's interface languages as the system lists them ("de-DE", then the fallbacks).
std::vector<std::string> languages() {
  ULONG count = 0;
  ULONG size = 0;
  std::vector<std::string> wanted;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) {
    return wanted;
  }
  std::wstring buffer(size, L'\0');
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &size)) return wanted;
  // A list of names, each ended by a null character, the whole ended by one more.
  for (std::size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
    const std::size_t end = buffer.find(L'\0', at);
    wanted.push_back(narrow(buffer.substr(at, end - at)));
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  return wanted;
}

Lock lockfolder(const std::string& folder, const std::string& lockname) {
  static HANDLE held = INVALID_HANDLE_VALUE;
  if (held != INVALID_HANDLE_VALUE) {
    CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
  }
  // A folder held without sharing would keep Explorer out of it too, so the lock file is what is
  // held: no sharing, and a second game opening it is refused until this process ends. It is
  // opened for reading only and as whatever stands there (a folder, a read-only file, or a link
  // itself, never where it leads), so nothing a player puts at the name makes the lock
  // unavailable or lands anywhere else.
  const std::string path = folder + "\\" + lockname;
  HANDLE handle = CreateFileW(
      widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? Lock::busy : Lock::unavailable;
  }
  held = handle;
  return Lock::taken;
}

// A windowed program gets no console signals; closing its window is the way to end it.
void catchquitsignals(std::chrono::milliseconds /*grace*/) {}
bool quitasked() { return false; }

// The window is the system's own, not a display server's that could fail under the game.
void ondisplaylost(void (* /*rescue*/)()) {}

std::vector<std::string> systemfonts() {
  // Microsoft YaHei and Yu Gothic come with every Windows since 8; SimSun and MS Gothic before.
  wchar_t folder[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"WINDIR", folder, MAX_PATH);
  const fs::path fonts =
      fs::path(n > 0 && n < MAX_PATH ? std::wstring(folder, n) : std::wstring(L"C:\\Windows")) /
      L"Fonts";
  std::vector<std::string> paths;
  for (const wchar_t* name : {L"msyh.ttc", L"YuGothR.ttc", L"simsun.ttc", L"msgothic.ttc"}) {
    paths.push_back(narrow((fonts / name).wstring()));
  }
  return paths;
}

// The desktop composites every window (always, since Windows 8) and keeps its last picture.
bool picturelost() { return false; }

}  // namespace Platform
