#include "core/Boot.h"

#include "BootDigest.h"

void bootsequence() {}
