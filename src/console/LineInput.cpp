#include "console/LineInput.h"

namespace Input {

void inputhandling() {}

}  // namespace Input
