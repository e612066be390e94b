#pragma once
// The game's words in the player's language. Every text the game shows or says is written in
// English in the code and goes through tr() (or trf()/trn() when it has placeholders); the
// current language's catalogue gives the translation, and English is what stays when there is
// no catalogue or no entry. xgettext collects the texts into po/kelvora.pot by these names.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Marks a text in a static table for the catalogue without translating it there: the table
// keeps the English, and its reader passes it through tr() when it shows it.
#define N_(text) text

namespace Lang {

// One value for a placeholder: %s takes any, %d a number.
class Arg {
 public:
  Arg(const char* text) : value_(text) {}                   // NOLINT(google-explicit-constructor)
  Arg(std::string text) : value_(std::move(text)) {}        // NOLINT(google-explicit-constructor)
  Arg(int n) : value_(std::to_string(n)) {}                 // NOLINT(google-explicit-constructor)
  Arg(long n) : value_(std::to_string(n)) {}                // NOLINT(google-explicit-constructor)
  Arg(long long n) : value_(std::to_string(n)) {}           // NOLINT(google-explicit-constructor)
  Arg(unsigned n) : value_(std::to_string(n)) {}            // NOLINT(google-explicit-constructor)
  Arg(unsigned long n) : value_(std::to_string(n)) {}       // NOLINT(google-explicit-constructor)
  Arg(unsigned long long n) : value_(std::to_string(n)) {}  // NOLINT(google-explicit-constructor)
  const std::string& text() const { return value_; }

 private:
  std::string value_;
};

// printf's way with %s, %d and %%, and the positional %1$s, %2$d a translation may reorder
// placeholders with. A pattern that asks for a value that is not there (or holds a directive it
// does not know) gives nothing: the caller falls back to the English.
bool tryformat(const char* pattern, std::initializer_list<Arg> args, std::string& out);
// tryformat, and when the translation is broken, the English pattern instead.
std::string format(const char* translated, const char* english, std::initializer_list<Arg> args);

// The catalogue of one language, from the bytes of a compiled (.mo) file. False when they are not
// one; the catalogue is then empty.
struct Catalogue {
  std::string code;  // "de", "pt_BR"; "en" for the game's own English
  std::vector<std::pair<std::string, std::string>> entries;  // sorted by English text
  std::string pluralrule;                                    // the header's plural= expression
  int plurals = 2;
  const std::string* find(const std::string& english) const;
};
bool parsemo(const std::string& bytes, Catalogue& out);
// Which of a plural entry's forms count n takes, by a Plural-Forms expression ("n != 1",
// "(n%10==1 && n%100!=11 ? 0 : ...)"). Anything it cannot read counts as English's rule.
int pluralform(const std::string& rule, std::uint64_t n);

// Where the catalogues and translated disks live, inside the game's folder.
extern const char* const langfolder;  // "./lang"
// Makes code's catalogue the current one, reading ./lang/<code>/kelvora.mo on first use. "en"
// (or a code whose catalogue is missing or unreadable: false then) is English. Catalogues read
// once stay until the game ends, so texts tr() gave out stay valid.
bool use(const std::string& code);
// Forgets what was read of code's catalogue, whose file has been replaced (the web page brings a
// language's whole catalogue after a first one holding only its name): the next use reads it
// again. The texts the old one gave out stay valid.
void reread(const std::string& code);
// Installs a catalogue made elsewhere (the tests' own) and makes it the current one.
void install(Catalogue catalogue);
// The code of the current language: "en" when the game speaks English.
const std::string& current();
// The current catalogue's translation of english, or english itself.
const char* translate(const char* english);
const char* translateplural(const char* one, const char* many, std::uint64_t n);

}  // namespace Lang

// The current language's text for an English one.
inline const char* tr(const char* english) { return Lang::translate(english); }

// tr() with placeholders filled: trf("saved %s\n", name).
template <typename... Args>
std::string trf(const char* english, const Args&... args) {
  return Lang::format(Lang::translate(english), english, {Lang::Arg(args)...});
}

// The form for count n of a text with placeholders: trn("%d line", "%d lines", n, n).
template <typename Count, typename... Args>
std::string trn(const char* one, const char* many, Count n, const Args&... args) {
  const auto count = static_cast<std::uint64_t>(n);
  return Lang::format(Lang::translateplural(one, many, count), count == 1 ? one : many,
                      {Lang::Arg(args)...});
}
