#include "save/SaveManager.h"

namespace SaveSystem {

void Save() {}
void Load() {}

}  // namespace SaveSystem
