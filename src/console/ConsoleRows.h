#pragma once
// The list of rows the console shows: the shell's completed lines, a page, a file in the editor.
// It reads like a list of strings; every change goes through it, so it can keep track of the few
// rows whose text runs on below their own row (a line break with more text after it). Drawing
// then finds those rows without reading every row above the window.
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The console layout: one row every 24 pixels; a line break inside a row moves its text down by
// the text size plus raylib's line spacing of 2.
constexpr int consolerowpitch = 24;
constexpr int consolelinepitch = 24 + 2;

class ConsoleRows {
 public:
  using container = std::deque<std::string>;  // grows without moving or copying its rows
  using value_type = std::string;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = const std::string&;
  using const_reference = const std::string&;
  using const_iterator = container::const_iterator;
  using iterator = const_iterator;  // rows are replaced whole, never edited in place

  // A row whose text runs on below it.
  struct Spill {
    size_type row;
    long long top;       // console y of the top of its last line that draws anything
    long long furthest;  // the largest `top` of this and every earlier spilling row
  };

  ConsoleRows() = default;
  ConsoleRows(std::initializer_list<std::string> rows);
  // Implicit on purpose: a list of strings is assigned as the rows it holds.
  ConsoleRows(const std::vector<std::string>& rows);
  ConsoleRows(std::vector<std::string>&& rows);
  template <class It>
  ConsoleRows(It first, It last) {
    for (; first != last; ++first) push_back(std::string(*first));
  }

  size_type size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const std::string& operator[](size_type i) const { return rows_[i]; }
  const std::string& front() const { return rows_.front(); }
  const std::string& back() const { return rows_.back(); }
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

  void push_back(std::string row);
  template <class... Args>
  void emplace_back(Args&&... args) {
    push_back(std::string(std::forward<Args>(args)...));
  }
  void pop_back();
  void clear();
  // Puts text in place of row i.
  void replace(size_type i, std::string row);

  // The rows that run on below themselves, in row order.
  const std::vector<Spill>& spills() const { return spills_; }

 private:
  void track(size_type row);
  void retrack();

  container rows_;
  std::vector<Spill> spills_;
};

bool operator==(const ConsoleRows& a, const ConsoleRows& b);
bool operator==(const ConsoleRows& a, const std::vector<std::string>& b);
bool operator==(const std::vector<std::string>& a, const ConsoleRows& b);
bool operator!=(const ConsoleRows& a, const ConsoleRows& b);
bool operator!=(const ConsoleRows& a, const std::vector<std::string>& b);
bool operator!=(const std::vector<std::string>& a, const ConsoleRows& b);
