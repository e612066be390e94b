// Speech on Windows: a SAPI 5 voice, on the game's own thread. Speaking is asynchronous, so no
// call waits for the voice; an interruption purges what the voice holds.
#include <windows.h>
// The voice's class and interface identifiers are defined in this unit.
#include <initguid.h>
#include <sapi.h>

#include <cwchar>
#include <memory>
#include <string>

#include "speech/Speech.h"

namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  }
  // The game's bytes are Latin-1 where they are not ASCII; anything else is read as that.
  if (n <= 0) out.assign(text.begin(), text.end());
  return out;
}

class Sapi : public SpeechBackend {
 public:
  ~Sapi() override {
    if (voice != nullptr) voice->Release();
    if (com) CoUninitialize();
  }

  // Called again after a failure, it tries again from the start.
  void start() override {
    if (current == State::ready) return;
    if (!com) com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (voice != nullptr) {
      voice->Release();
      voice = nullptr;
    }
    void* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, &made))) {
      current = State::unavailable;
      return;
    }
    voice = static_cast<ISpVoice*>(made);
    // A voice object with no voice installed behind it cannot say anything.
    ISpObjectToken* token = nullptr;
    if (FAILED(voice->GetVoice(&token)) || token == nullptr) {
      current = State::unavailable;
      return;
    }
    token->Release();
    current = State::ready;
    if (wantedlanguage != "en") language(wantedlanguage);
  }

  State state() override { return current; }

  void queue(const std::string& text) override { say(text, SPF_ASYNC | SPF_IS_NOT_XML); }

  void speak(const std::string& text) override {
    say(text, SPF_ASYNC | SPF_IS_NOT_XML | SPF_PURGEBEFORESPEAK);
  }

  void cancel() override { say(std::string(), SPF_ASYNC | SPF_PURGEBEFORESPEAK); }

  int inflight() override {
    if (voice == nullptr) return 0;
    SPVOICESTATUS status{};
    if (FAILED(voice->GetStatus(&status, nullptr))) return 0;
    if (status.dwRunningState == SPRS_DONE && status.ulCurrentStream >= status.ulLastStreamQueued) {
      return 0;
    }
    return static_cast<int>(status.ulLastStreamQueued - status.ulCurrentStream) + 1;
  }

  // The first installed voice of the language becomes the voice; where there is none the
  // current one goes on and the game tells the player.
  void language(const std::string& code) override {
    wantedlanguage = code;
    missing = false;
    if (voice == nullptr || current != State::ready) return;
    ISpObjectToken* token = voicefor(code);
    if (token == nullptr) {
      missing = code != "en";
      return;
    }
    voice->SetVoice(token);
    token->Release();
  }

  bool languagemissing() override { return missing; }

  bool screenreader() override {
    BOOL running = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) && running;
  }

 private:
  // A voice token whose Language attribute is the language's, or nullptr.
  static ISpObjectToken* voicefor(const std::string& code) {
    // SAPI names a voice's language by its hexadecimal language id ("407" for German).
    const std::wstring name = localename(code);
    const LCID id = LocaleNameToLCID(name.c_str(), 0);
    if (id == 0) return nullptr;
    wchar_t attribute[32];
    swprintf(attribute, 32, L"Language=%x", static_cast<unsigned>(LANGIDFROMLCID(id)));
    void* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                IID_ISpObjectTokenCategory, &made))) {
      return nullptr;
    }
    auto* category = static_cast<ISpObjectTokenCategory*>(made);
    ISpObjectToken* token = nullptr;
    IEnumSpObjectTokens* tokens = nullptr;
    if (SUCCEEDED(category->SetId(SPCAT_VOICES, FALSE)) &&
        SUCCEEDED(category->EnumTokens(attribute, nullptr, &tokens)) && tokens != nullptr) {
      ULONG fetched = 0;
      if (FAILED(tokens->Next(1, &token, &fetched)) || fetched == 0) token = nullptr;
      tokens->Release();
    }
    category->Release();
    return token;
  }

  // The game's code as Windows names the locale whose voices speak it.
  static std::wstring localename(const std::string& code) {
    struct Named {
      const char* code;
      const wchar_t* locale;
    };
    static const Named names[] = {{"en", L"en-US"},    {"de", L"de-DE"},    {"fr", L"fr-FR"},
                                  {"es", L"es-ES"},    {"pt_BR", L"pt-BR"}, {"ru", L"ru-RU"},
                                  {"zh_CN", L"zh-CN"}, {"ja", L"ja-JP"}};
    for (const Named& n : names) {
      if (code == n.code) return n.locale;
    }
    std::wstring locale(code.begin(), code.end());
    for (wchar_t& c : locale) {
      if (c == L'_') c = L'-';
    }
    return locale;
  }

  void say(const std::string& text, DWORD flags) {
    if (voice == nullptr || current != State::ready) return;
    const std::wstring words = wide(text);
    voice->Speak(words.c_str(), flags, nullptr);
  }

  State current = State::starting;
  bool com = false;
  ISpVoice* voice = nullptr;
  std::string wantedlanguage = "en";
  bool missing = false;
};

}  // namespace

namespace Speech {
std::unique_ptr<SpeechBackend> platformbackend() { return std::make_unique<Sapi>(); }
}  // namespace Speech
