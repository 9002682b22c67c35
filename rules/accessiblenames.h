// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "rules/pic.h"
#include "rules/platerow.h"

// Qt
#include <QString>

namespace zunpo {

// What assistive technology reads for the main window's changing parts, in
// English like the buttons. A name depends only on what a listener needs, so
// it changes only when that does.

// The short name of kind 1..9, from its picture; empty for any other.
QString kindName(int kind);

// Where lane 1..9 lies in the field: "top left" for lane 9, "middle" for lane 2.
QString placeName(int lane);

// Whether a lane's piece stands above its rest line.
bool pieceRaised(int lane, int top);

// A lane's piece: its place, its kind and whether it is raised, so that a
// listener knows its key ("top left, tuna, raised"; "middle, tuna, down";
// "bottom right, empty").
QString pieceName(int lane, bool raised, Pic picture);

// "target: tuna", or "target: none" while the box is empty.
QString targetName(Pic picture);

// The time box with its caption: "TIME 54", or "TIME none" while it is blank
// (not "TIME" again after its caption).
QString timeName(const QString& caption);

// What the plate row holds: "plates: 3 pieces, 1 box".
QString plateRowName(const PlateRow::Pictures& plates);

// What a screen reader says of its own during a game, beside each new target:
// the time left at a few moments ("10 seconds left"; empty at the others)...
QString timeNotice(int secondsLeft);
// ...and the game's end with the pieces taken ("time up: 3 pieces").
QString resultNotice(int pieces);

} // namespace zunpo
