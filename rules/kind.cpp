// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "rules/kind.h"

// Zunpo
#include "rules/random.h"

namespace zunpo {

int drawKind(Random& random)
{
    const int kind = static_cast<int>(random.fraction() * KindCount) + 1;
    return kind > KindCount ? KindCount : (kind < 1 ? 1 : kind);
}

} // namespace zunpo
