#pragma once
// The list of rows the console shows: the shell's completed lines, a page, a file in the editor.
// It reads like a list of strings and grows without moving or copying the rows it holds, so a
// long session keeps adding rows at the same cost.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The console layout: one row every 24 pixels.
constexpr int consolerowpitch = 24;

class ConsoleRows {
 public:
  using container = std::deque<std::string>;
  using value_type = std::string;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = const std::string&;
  using const_reference = const std::string&;
  using const_iterator = container::const_iterator;
  using iterator = const_iterator;  // rows are replaced whole, never edited in place

  ConsoleRows() = default;
  ConsoleRows(std::initializer_list<std::string> rows) : rows_(rows) {}
  // Implicit on purpose: a list of strings is assigned as the rows it holds.
  ConsoleRows(const std::vector<std::string>& rows) : rows_(rows.begin(), rows.end()) {}
  ConsoleRows(std::vector<std::string>&& rows);
  template <class It>
  ConsoleRows(It first, It last) : rows_(first, last) {}

  size_type size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const std::string& operator[](size_type i) const { return rows_[i]; }
  const std::string& front() const { return rows_.front(); }
  const std::string& back() const { return rows_.back(); }
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

  void push_back(std::string row) { rows_.push_back(std::move(row)); }
  template <class... Args>
  void emplace_back(Args&&... args) {
    rows_.emplace_back(std::forward<Args>(args)...);
  }
  void pop_back() {
    rows_.pop_back();
    generation_ = nextgeneration();
  }
  void clear() {
    rows_.clear();
    generation_ = nextgeneration();
  }
  // Changes whenever a row this list held may have been replaced (appending keeps it), so what
  // is worked out from a row can be kept by its index while the generation stays.
  std::uint64_t generation() const { return generation_; }

 private:
  static std::uint64_t nextgeneration();
  container rows_;
  std::uint64_t generation_ = nextgeneration();
};

bool operator==(const ConsoleRows& a, const ConsoleRows& b);
bool operator==(const ConsoleRows& a, const std::vector<std::string>& b);
bool operator==(const std::vector<std::string>& a, const ConsoleRows& b);
bool operator!=(const ConsoleRows& a, const ConsoleRows& b);
bool operator!=(const ConsoleRows& a, const std::vector<std::string>& b);
bool operator!=(const std::vector<std::string>& a, const ConsoleRows& b);
