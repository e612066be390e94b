/*
 * Plain string helpers for command lines: splitting, ASCII lower-casing and taking the second
 * word.
 */
#include "shell/Text.h"

namespace Utils {

std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> pieces;
  if (sep.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  std::string::size_type start = 0;
  // For example, "a  b" split on " " gives "a", "", "b"; the final substr keeps the last piece
  // even when it is empty.
  for (auto hit = text.find(sep); hit != std::string::npos; hit = text.find(sep, start)) {
    pieces.push_back(text.substr(start, hit - start));
    start = hit + sep.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::string tolowercasestring(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::optional<std::string> secondword(const std::string& line) {
  const std::vector<std::string> words = split(line, " ");
  // So "cat " yields an empty second word rather than none.
  if (words.size() < 2) return std::nullopt;
  return words[1];
}

}  // namespace Utils
