#pragma once

// The identity lives in the kit, where the About window reads it too; the
// start-up files still include it by this name.
#include "kit/identity.h"
