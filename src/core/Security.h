#pragma once
#include <string>

// SHA-256 of a file's bytes as 64 lower-case hex digits; throws std::runtime_error on failure.
std::string sha256_file(const std::string& path);
