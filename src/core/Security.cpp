#include "core/Security.h"

std::string sha256_file(const std::string&) { return std::string(); }
