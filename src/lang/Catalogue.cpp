/*
 * Reads compiled gettext catalogues (.mo) from a language folder and translates single, plural and
 * formatted texts through the one chosen with use(). Catalogues are cached by code and sorted, so
 * find() can use binary search. Catalogues that reread() replaces are kept alive, because
 * translate() hands out pointers into them. Plural forms come from the header's Plural-Forms rule,
 * worked out by a small recursive-descent reader with n set to the count.
 */
#include "lang/Catalogue.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/FileIO.h"

namespace Lang {

// Relative to the working directory, like the asset paths.
const char* const langfolder = "./lang";

namespace {

// Catalogues read so far, by code; never dropped, so their texts outlive a change of language.
std::map<std::string, std::unique_ptr<Catalogue>>& loaded() {
  static std::map<std::string, std::unique_ptr<Catalogue>> all;
  return all;
}

// Catalogues read again since (reread): kept, as the texts they gave out may still be shown.
std::vector<std::unique_ptr<Catalogue>>& replaced() {
  static std::vector<std::unique_ptr<Catalogue>> all;
  return all;
}

// Null means English: the translate functions give back the text they were passed.
const Catalogue* currentcatalogue = nullptr;
const std::string english = "en";

// A compiled catalogue is read whole; none of the game's is near this.
constexpr std::uintmax_t largestcatalogue = std::uintmax_t{16} << 20;

// Little-endian unless swapped is set. Bytes 01 02 03 04 read as 0x04030201, or as 0x01020304 when
// swapped. The caller must make sure at + 4 is within bytes.
std::uint32_t word(const std::string& bytes, std::size_t at, bool swapped) {
  std::uint32_t w = 0;
  for (int b = 0; b < 4; ++b) {
    const auto byte = static_cast<std::uint32_t>(
        static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(b)]));
    w |= swapped ? byte << (8 * (3 - b)) : byte << (8 * b);
  }
  return w;
}

// Table entry n is a (length, offset) pair of 8 bytes, so n = 2 is read at table + 16. Checking
// length against size - offset, rather than offset + length against size, cannot overflow.
bool piece(const std::string& bytes, std::size_t table, std::uint32_t n, bool swapped,
           std::string& out) {
  const std::size_t at = table + std::size_t{n} * 8;
  if (at + 8 > bytes.size()) return false;
  const std::size_t length = word(bytes, at, swapped);
  const std::size_t offset = word(bytes, at + 4, swapped);
  if (offset > bytes.size() || length > bytes.size() - offset) return false;
  out.assign(bytes, offset, length);
  return true;
}

// The header's "Plural-Forms: nplurals=3; plural=(...);" line.
void readheader(const std::string& header, Catalogue& c) {
  // Example: "Plural-Forms: nplurals=2; plural=(n != 1);" gives plurals 2 and the rule "(n != 1)".
  // The trailing ';' is cut off with rfind.
  const std::string::size_type line = header.find("Plural-Forms:");
  if (line == std::string::npos) return;
  const std::string rest = header.substr(line, header.find('\n', line) - line);
  const std::string::size_type n = rest.find("nplurals=");
  if (n != std::string::npos) {
    // atoi returns 0 for a missing number, and max keeps at least one form.
    c.plurals = std::max(1, std::atoi(rest.c_str() + n + 9));
  }
  const std::string::size_type p = rest.find("plural=", rest.find("nplurals=") + 1);
  if (p == std::string::npos || p + 7 > rest.size()) return;
  std::string rule = rest.substr(p + 7);
  const std::string::size_type end = rule.rfind(';');
  if (end != std::string::npos) rule.resize(end);
  c.pluralrule = rule;
}

// A small reader of the C expressions Plural-Forms uses: n, numbers, ! * / % + - < > <= >= ==
// != && || ?: and brackets.
class Rule {
 public:
  // Keeps only a reference to text, so the string must outlive the reader.
  Rule(const std::string& text, std::uint64_t n) : s_(text), n_(n) {}
  // Succeeds only when nothing went wrong and the whole text was used up.
  bool value(std::uint64_t& out) {
    out = ternary();
    space();
    return good_ && at_ == s_.size();
  }

 private:
  void space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
  }
  bool take(const char* op) {
    space();
    const std::size_t len = std::strlen(op);
    if (s_.compare(at_, len, op) != 0) return false;
    // "<" must not take the first half of "<=", nor "!" of "!=".
    if (len == 1 && at_ + 1 < s_.size() && s_[at_ + 1] == '=' && std::strchr("<>!=", op[0])) {
      return false;
    }
    at_ += len;
    return true;
  }
  // Precedence runs from ?: (lowest, right-associative through recursion) down to unary. Each
  // level calls the next tighter one.
  std::uint64_t ternary() {
    const std::uint64_t c = orexpr();
    if (!take("?")) return c;
    const std::uint64_t a = ternary();
    if (!take(":")) good_ = false;
    const std::uint64_t b = ternary();
    return c != 0 ? a : b;
  }
  std::uint64_t orexpr() {
    std::uint64_t v = andexpr();
    while (take("||")) v = (andexpr() != 0) || v != 0 ? 1 : 0;
    return v;
  }
  std::uint64_t andexpr() {
    std::uint64_t v = equality();
    while (take("&&")) v = (equality() != 0) && v != 0 ? 1 : 0;
    return v;
  }
  std::uint64_t equality() {
    std::uint64_t v = relation();
    for (;;) {
      if (take("==")) {
        v = v == relation() ? 1 : 0;
      } else if (take("!=")) {
        v = v != relation() ? 1 : 0;
      } else {
        return v;
      }
    }
  }
  std::uint64_t relation() {
    std::uint64_t v = sum();
    for (;;) {
      // "<=" and ">=" are tried before "<" and ">". take() also refuses a single "<" that has '='
      // right after it.
      if (take("<=")) {
        v = v <= sum() ? 1 : 0;
      } else if (take(">=")) {
        v = v >= sum() ? 1 : 0;
      } else if (take("<")) {
        v = v < sum() ? 1 : 0;
      } else if (take(">")) {
        v = v > sum() ? 1 : 0;
      } else {
        return v;
      }
    }
  }
  std::uint64_t sum() {
    std::uint64_t v = product();
    for (;;) {
      if (take("+")) {
        v += product();
      } else if (take("-")) {
        v -= product();
      } else {
        return v;
      }
    }
  }
  std::uint64_t product() {
    std::uint64_t v = unary();
    for (;;) {
      if (take("*")) {
        v *= unary();
      } else if (take("/") || take("%")) {
        // The character just consumed tells which of the two operators was taken.
        const bool modulo = s_[at_ - 1] == '%';
        const std::uint64_t d = unary();
        // Division by zero marks the rule as bad, and pluralform() then uses the English rule.
        if (d == 0) {
          good_ = false;
          return 0;
        }
        v = modulo ? v % d : v / d;
      } else {
        return v;
      }
    }
  }
  std::uint64_t unary() {
    if (take("!")) return unary() == 0 ? 1 : 0;
    space();
    if (take("(")) {
      const std::uint64_t v = ternary();
      if (!take(")")) good_ = false;
      return v;
    }
    // Only the single letter n is a variable. For example, "n%10" reads n, then %, then 10.
    if (at_ < s_.size() && s_[at_] == 'n') {
      ++at_;
      return n_;
    }
    if (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
      std::uint64_t v = 0;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
        v = v * 10 + static_cast<std::uint64_t>(s_[at_] - '0');
        ++at_;
      }
      return v;
    }
    // Anything else, including the end of the text, is a syntax error.
    good_ = false;
    return 0;
  }

  const std::string& s_;
  std::uint64_t n_;
  std::size_t at_ = 0;
  bool good_ = true;
};

// A failed read is not cached, so a later call tries the file again.
const Catalogue* catalogueof(const std::string& code) {
  auto& all = loaded();
  const auto found = all.find(code);
  if (found != all.end()) return found->second.get();
  // Only codes made of letters, digits and '_' name a folder: nothing typed reaches elsewhere.
  if (code.empty() || code.size() > 16 ||
      code.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
          std::string::npos) {
    return nullptr;
  }
  std::string bytes;
  const std::string path = std::string(langfolder) + "/" + code + "/kelvora.mo";
  auto c = std::make_unique<Catalogue>();
  if (!FileIO::readfile(path, bytes, largestcatalogue) || !parsemo(bytes, *c)) return nullptr;
  c->code = code;
  const Catalogue* kept = c.get();
  // The map keeps ownership, so the returned pointer stays valid until reread() moves the entry
  // out.
  all[code] = std::move(c);
  return kept;
}

}  // namespace

// The binary search depends on entries being sorted by original, as parsemo() and install() leave
// them.
const std::string* Catalogue::find(const std::string& text) const {
  const auto at = std::lower_bound(entries.begin(), entries.end(), text,
                                   [](const std::pair<std::string, std::string>& e,
                                      const std::string& t) { return e.first < t; });
  if (at == entries.end() || at->first != text) return nullptr;
  return &at->second;
}

// The header holds the count at byte 8, and the offsets of the original and translated tables at
// 12 and 16. The magic word is tried in both byte orders to tell how every later word is stored.
bool parsemo(const std::string& bytes, Catalogue& out) {
  out.entries.clear();
  if (bytes.size() < 28) return false;
  bool swapped = false;
  if (word(bytes, 0, false) != 0x950412deU) {
    if (word(bytes, 0, true) != 0x950412deU) return false;
    swapped = true;
  }
  const std::uint32_t count = word(bytes, 8, swapped);
  const std::size_t originals = word(bytes, 12, swapped);
  const std::size_t translations = word(bytes, 16, swapped);
  // Each entry takes 16 bytes of tables, so any larger count cannot fit in the file. This also
  // bounds the loop.
  if (count > bytes.size() / 16) return false;
  for (std::uint32_t n = 0; n < count; ++n) {
    std::string from, to;
    if (!piece(bytes, originals, n, swapped, from) || !piece(bytes, translations, n, swapped, to)) {
      // A bad entry empties the whole catalogue, so it is never left half-read.
      out.entries.clear();
      return false;
    }
    // The empty original is the header entry.
    if (from.empty()) {
      readheader(to, out);
      continue;
    }
    // Entries with a context ("ctx\4text") are not the game's; a fuzzy entry never gets here.
    if (from.find('\4') != std::string::npos || to.empty()) continue;
    out.entries.emplace_back(std::move(from), std::move(to));
  }
  std::sort(out.entries.begin(), out.entries.end());
  return true;
}

int pluralform(const std::string& rule, std::uint64_t n) {
  std::uint64_t form = 0;
  Rule reader(rule, n);
  // The fallback is the English rule: 0 for n == 1, 1 otherwise. With "(n != 1)" and n = 5, the
  // result is form 1.
  if (rule.empty() || !reader.value(form)) return n == 1 ? 0 : 1;
  return static_cast<int>(std::min(form, std::uint64_t{100}));
}

// Supports %s, %d, %u (with an optional l), the literal %%, and positional %N$. Example: "%2$s of
// %1$s" with ("a", "b") gives "b of a". A positional one does not advance next. An unknown
// conversion, a trailing '%' or too few arguments makes it fail.
bool tryformat(const char* pattern, std::initializer_list<Arg> args, std::string& out) {
  out.clear();
  const Arg* const values = args.begin();
  const std::size_t count = args.size();
  std::size_t next = 0;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    std::size_t index = next;
    const char* q = p;
    std::size_t position = 0;
    while (*q >= '0' && *q <= '9') position = position * 10 + static_cast<std::size_t>(*q++ - '0');
    // position > 0 rejects "%0$", which then fails as an unknown conversion.
    if (q != p && *q == '$' && position > 0) {
      index = position - 1;
      p = q + 1;
    } else {
      ++next;
    }
    if (*p == 'l') ++p;  // %ld and %lu read as %d
    if ((*p != 's' && *p != 'd' && *p != 'u') || index >= count) return false;
    out += values[index].text();
  }
  return true;
}

std::string format(const char* translated, const char* englishpattern,
                   std::initializer_list<Arg> args) {
  std::string out;
  // A malformed translation falls back to the English pattern. Whatever the English pattern gives
  // is returned.
  if (tryformat(translated, args, out)) return out;
  tryformat(englishpattern, args, out);
  return out;
}

bool use(const std::string& code) {
  if (code == english) {
    currentcatalogue = nullptr;
    return true;
  }
  const Catalogue* c = catalogueof(code);
  // An unknown or unreadable code leaves English as the current language and returns false.
  currentcatalogue = c;
  return c != nullptr;
}

void reread(const std::string& code) {
  auto& all = loaded();
  const auto found = all.find(code);
  if (found == all.end()) return;
  // The old catalogue moves to replaced(), so pointers already handed out stay valid. It is
  // reloaded at once only if it was current. If that reload fails, English becomes current.
  replaced().push_back(std::move(found->second));
  all.erase(found);
  if (currentcatalogue == replaced().back().get()) currentcatalogue = catalogueof(code);
}

void install(Catalogue catalogue) {
  // Sorted here so that find() works on entries built in memory.
  std::sort(catalogue.entries.begin(), catalogue.entries.end());
  const std::string code = catalogue.code;
  auto& slot = loaded()[code];
  slot = std::make_unique<Catalogue>(std::move(catalogue));
  currentcatalogue = slot.get();
}

const std::string& current() { return currentcatalogue ? currentcatalogue->code : english; }

const char* translate(const char* text) {
  // The empty text is returned as is. An empty original is the header, and it is never kept in
  // entries.
  if (currentcatalogue == nullptr || text == nullptr || *text == '\0') return text;
  const std::string* found = currentcatalogue->find(text);
  return found ? found->c_str() : text;
}

const char* translateplural(const char* one, const char* many, std::uint64_t n) {
  const char* const englishform = n == 1 ? one : many;
  if (currentcatalogue == nullptr) return englishform;
  // A plural entry is kept under "one\0many", its forms one after another, each ended by '\0'.
  std::string key(one);
  key.push_back('\0');
  key += many;
  const std::string* found = currentcatalogue->find(key);
  if (found == nullptr) return englishform;
  // Example: with forms "f0\0f1\0f2" and a rule giving 2, the loop skips two strings and returns
  // "f2". A form index beyond the header's plurals count uses the first form instead.
  int form = pluralform(currentcatalogue->pluralrule, n);
  if (form >= currentcatalogue->plurals) form = 0;
  const char* at = found->c_str();
  const char* const end = at + found->size();
  for (int k = 0; k < form; ++k) {
    at += std::strlen(at) + 1;
    if (at >= end) return englishform;
  }
  // An empty form falls back to the English text.
  return *at != '\0' ? at : englishform;
}

}  // namespace Lang
