// The web build's one addition to the POSIX unit: what the game writes is copied to IndexedDB,
// so it survives a reload.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Copies the game folder to IndexedDB. A write that lands while a copy is under way asks for one
// more copy after it, so the last write is always stored and copies never overlap.
EM_JS(void, kelvora_persist, (), {
  // A browser that keeps nothing was told of once, at the start.
  if (Module.kelvoraSaving == false) return;
  var state = Module.kelvoraPersist || (Module.kelvoraPersist = {busy : false, again : false});
  function run() {
    state.busy = true;
    FS.syncfs(
        false, function(err) {
          if (err) {
            console.error('kelvora: could not store the game folder', err);
            if (!state.told && Module.kelvoraNotice) {
              state.told = true;
              Module.kelvoraNotice('notsaved');
            }
          }
          state.busy = false;
          if (state.again) {
            state.again = false;
            run();
          } else if (Module.kelvoraStored) {
            // The page waits for this before it hands the folder to another tab.
            Module.kelvoraStored();
          }
        });
  }
  if (state.busy) {
    state.again = true;
  } else {
    run();
  }
});

// The browser's languages, most wanted first, one a line.
EM_JS(char*, kelvora_languages, (), {
  var list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                 : [navigator.language || ""];
  return stringToNewUTF8(list.join("\n"));
});

// Whether the page has a language's files in the game folder; asking starts their fetch.
EM_JS(int, kelvora_languagehere, (const char* code),
      { return Module.kelvoraLanguage ? Module.kelvoraLanguage(UTF8ToString(code)) : 1; });

namespace Platform {

bool languagehere(const std::string& code) { return kelvora_languagehere(code.c_str()) != 0; }

void persist() { kelvora_persist(); }

std::vector<std::string> languages() {
  char* list = kelvora_languages();
  std::vector<std::string> wanted;
  std::string item;
  for (const char* p = list; p != nullptr; ++p) {
    if (*p == '\n' || *p == '\0') {
      if (!item.empty()) wanted.push_back(item);
      item.clear();
      if (*p == '\0') break;
    } else {
      item.push_back(*p);
    }
  }
  std::free(list);
  return wanted;
}

// No other program can take the page's canvas away from under the game.
void ondisplaylost(void (* /*rescue*/)()) {}

// The canvas shows its last picture until a new one is drawn.
bool picturelost() { return false; }

}  // namespace Platform
