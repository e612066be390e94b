/*
 * Checks the SHA-256 file digest routine in three ways: against fixed digests for contents sized
 * around multiples of 4096 bytes (the size the case names call one chunk), by the error it throws
 * for a path that does not exist, and by comparing the digest built into the game with what the
 * system's sha256sum prints for the shipped boot.ini. Each test writes its files under the
 * fixture's directory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "BootDigest.h"
#include "GameFixture.h"
#include "core/Security.h"

namespace {

// Bytes that differ from their neighbours, so a chunk fed twice or at the wrong offset shows.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  // Byte k is (k*31+7)%256, so k=0 gives 7, k=1 gives 38 and k=9 gives 30 (286 less 256). Because
  // 31 is odd the sequence only repeats every 256 bytes, so a chunk hashed twice or at a shifted
  // offset changes the digest.
  for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<char>((k * 31 + 7) % 256);
  return s;
}

class Sha256File : public GameDirTest {};

TEST_F(Sha256File, KnownDigestsAcrossChunkBoundaries) {
  struct Case {
    const char* what;
    std::string content;
    const char* digest;
  };
  std::string changed = pattern(8192);
  // Offset 5000 is past the first 4096 bytes, so this case matches "two full chunks" in the first
  // chunk and differs only in the second.
  changed[5000] = 'x';
  const Case cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"one full chunk", pattern(4096),
       "d41d438c379110c7f7b2c561b1f04f26c1b4549110791f8e022f48974280c13e"},
      {"a chunk and a short one", pattern(5000),
       "1e92fd98f113aba0a78e0830ca06e2775912370feab112dfc57bf3258b810595"},
      {"two full chunks", pattern(8192),
       "3faac63d133ee546e983a131136bc44c9d3c0910d1c6b143d60509ef90a386e7"},
      {"one byte changed in the second chunk", changed,
       "5ac6e2ad8119a9f9439345755088c9e1ac13f0c89e1c0ef1e09778cc4a7f9fa5"},
  };
  for (const Case& c : cases) {
    // The same path is rewritten for every case, so each digest is taken over that case's content
    // alone.
    testgame::writefile(dir / "f.bin", c.content);
    EXPECT_EQ(sha256_file((dir / "f.bin").string()), c.digest) << c.what;
  }
}

TEST_F(Sha256File, MissingFileThrowsUnableToOpen) {
  try {
    sha256_file((dir / "nothere").string());
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The exact message is compared, not just the type of the exception.
    EXPECT_STREQ(e.what(), "Unable to open file.");
  }
}

// The digest the game is built with, against an implementation that is not the game's: the
// system's sha256sum over the boot.ini that ships.
TEST_F(Sha256File, BuiltInDigestIsTheShippedBootIni) {
  const std::string command =
      "sha256sum '" + (testgame::shippeddisk() / "homedir" / "boot.ini").string() + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // This holds 64 hex characters plus a terminating zero. fread stops at 64, so the file name that
  // sha256sum prints after the digest is never copied in.
  char digest[65] = {};
  const std::size_t got = std::fread(digest, 1, 64, pipe);
  // pclose is checked before the byte count, so a command that failed is reported as a failed
  // command and not as a short read.
  ASSERT_EQ(::pclose(pipe), 0);
  ASSERT_EQ(got, 64u);
  EXPECT_STREQ(digest, KELVORA_BOOT_DIGEST);
}

}  // namespace
