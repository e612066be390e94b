/*
 * Hashes a file's bytes with OpenSSL's SHA-256 digest, reading 4096-byte chunks, and returns the
 * digest as lower-case hex; failing to open, read or digest throws std::runtime_error.
 */
#include "core/Security.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/FileIO.h"

namespace {

struct ctxdeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::string sha256_file(const std::string& path) {
  const FileIO::File file = FileIO::openread(path);
  if (!file) throw std::runtime_error("Unable to open file.");

  // Owned by a smart pointer so a failing step never leaks the context.
  std::unique_ptr<EVP_MD_CTX, ctxdeleter> ctx(EVP_MD_CTX_new());
  if (!ctx) throw std::runtime_error("Failed to create EVP context.");
  if (EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("DigestInit failed.");
  }

  std::array<char, 4096> chunk{};
  bool more = true;
  while (more) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    // A short read ends the loop; a file of exactly 4096 bytes takes one more read of 0 bytes, and
    // that empty update adds nothing.
    more = got == chunk.size();
    if (EVP_DigestUpdate(ctx.get(), chunk.data(), got) != 1) {
      throw std::runtime_error("DigestUpdate failed.");
    }
  }
  // fread comes up short both at end of file and on error, so only ferror tells them apart.
  if (std::ferror(file.get()) != 0) throw std::runtime_error("Unable to read file.");

  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1) {
    throw std::runtime_error("DigestFinal failed.");
  }

  static const char hexdigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(static_cast<std::size_t>(length) * 2);
  for (unsigned int n = 0; n < length; ++n) {
    // Each byte gives two digits, high half first: 0x3a becomes "3a", so SHA-256's 32 bytes give
    // 64 digits.
    hex.push_back(hexdigits[digest[n] >> 4]);
    hex.push_back(hexdigits[digest[n] & 0x0F]);
  }
  return hex;
}
