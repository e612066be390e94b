/*
 * One counter shared by every ConsoleRows hands out generations, starting at 1, and the operators
 * compare rows one by one against rows or vectors.
 */
#include "console/ConsoleRows.h"

#include <algorithm>
#include <iterator>

std::uint64_t ConsoleRows::nextgeneration() {
  static std::uint64_t last = 0;
  return ++last;
}

// Each string is moved out and the vector is then cleared, so the caller's vector ends empty.
ConsoleRows::ConsoleRows(std::vector<std::string>&& rows)
    : rows_(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())) {
  rows.clear();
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
