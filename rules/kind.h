// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

namespace zunpo {

class Random;

constexpr int KindCount = 9;

// A kind 1..9 drawn from one fresh fraction: the lanes' pieces and the target.
int drawKind(Random& random);

} // namespace zunpo
