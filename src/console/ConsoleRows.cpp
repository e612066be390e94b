#include "console/ConsoleRows.h"

#include <algorithm>
#include <cstring>

namespace {

// How many line breaks come before the last character that is not one; 0 when the text ends
// on its first line (a closing line break draws nothing below). raylib stops at a NUL byte.
long long breaksbelow(const std::string& text) {
  if (text.find('\n') == std::string::npos) return 0;
  std::size_t end = std::strlen(text.c_str());
  while (end > 0 && text[end - 1] == '\n') --end;
  if (end == 0) return 0;
  return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end - 1), '\n');
}

}  // namespace

ConsoleRows::ConsoleRows(std::initializer_list<std::string> rows) : rows_(rows) { retrack(); }

ConsoleRows::ConsoleRows(const std::vector<std::string>& rows) : rows_(rows.begin(), rows.end()) {
  retrack();
}

ConsoleRows::ConsoleRows(std::vector<std::string>&& rows)
    : rows_(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())) {
  rows.clear();
  retrack();
}

void ConsoleRows::push_back(std::string row) {
  rows_.push_back(std::move(row));
  track(rows_.size() - 1);
}

void ConsoleRows::pop_back() {
  if (!spills_.empty() && spills_.back().row == rows_.size() - 1) spills_.pop_back();
  rows_.pop_back();
}

void ConsoleRows::clear() {
  rows_.clear();
  spills_.clear();
}

void ConsoleRows::replace(size_type i, std::string row) {
  rows_[i] = std::move(row);
  retrack();
}

// Appends row to the spills when it runs on; rows are tracked in order, so the list stays sorted.
void ConsoleRows::track(size_type row) {
  const long long below = breaksbelow(rows_[row]);
  if (below == 0) return;
  const long long top = static_cast<long long>(row) * consolerowpitch + below * consolelinepitch;
  const long long furthest = spills_.empty() ? top : std::max(top, spills_.back().furthest);
  spills_.push_back(Spill{row, top, furthest});
}

void ConsoleRows::retrack() {
  spills_.clear();
  for (size_type i = 0; i < rows_.size(); ++i) track(i);
}

bool operator==(const ConsoleRows& a, const ConsoleRows& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
bool operator==(const ConsoleRows& a, const std::vector<std::string>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
bool operator==(const std::vector<std::string>& a, const ConsoleRows& b) { return b == a; }
bool operator!=(const ConsoleRows& a, const ConsoleRows& b) { return !(a == b); }
bool operator!=(const ConsoleRows& a, const std::vector<std::string>& b) { return !(a == b); }
bool operator!=(const std::vector<std::string>& a, const ConsoleRows& b) { return !(b == a); }
