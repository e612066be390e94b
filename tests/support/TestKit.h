#pragma once
// Small helpers every suite shares: readable colour comparisons, case names for parameter
// tables, and capture of what the game prints on standard output or standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include "raylib.h"

// raylib's Color has no comparison; these let EXPECT_EQ compare colours and print both sides.
inline bool operator==(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
inline bool operator!=(const Color& a, const Color& b) { return !(a == b); }
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "Color{" << static_cast<int>(c.r) << ", " << static_cast<int>(c.g) << ", "
      << static_cast<int>(c.b) << ", " << static_cast<int>(c.a) << "}";
}

namespace testkit {

// Names each case of a parameter table after its `name` member.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

// Collects what is written to standard output or standard error (the file descriptor, so C
// stdio and iostreams alike) from construction until text() or destruction.
class OutputCapture {
 public:
  enum Stream { Out, Err };
  explicit OutputCapture(Stream stream);
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  // Puts the stream back and returns everything written meanwhile.
  std::string text();

 private:
  void restore();

  int fd_;
  int saved_ = -1;
  std::FILE* sink_ = nullptr;
};

// What running f printed on standard output / standard error. Keep expectations outside f:
// gtest's own failure messages would be captured too.
template <class F>
std::string stdoutof(F&& f) {
  OutputCapture c(OutputCapture::Out);
  std::forward<F>(f)();
  return c.text();
}
template <class F>
std::string stderrof(F&& f) {
  OutputCapture c(OutputCapture::Err);
  std::forward<F>(f)();
  return c.text();
}

}  // namespace testkit
