#pragma once
// Permission bits do not stop root, and the tests often run as root: a test that needs them to
// bite runs its body in a child process as an unprivileged user.
#include <filesystem>
#include <functional>

namespace testgame {

// Runs body in a forked child, as the user "nobody" when the tests run as root, and returns its
// result: false too when the child could not drop its rights or died. Game state changed by body
// stays in the child; look at the disk afterwards.
bool asplainuser(const std::function<bool()>& body);
// Lets the plain user reach dir (a test's temporary game folder is private to its owner).
void opentoplainuser(const std::filesystem::path& dir);

}  // namespace testgame
