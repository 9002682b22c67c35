// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QString>

class QWidget;

namespace zunpo::accessibility {

// Makes the game's own controls say what they are to assistive technology:
// windows read as frames, image controls as pictures, and controls marked as
// decoration are left out of the tree. Safe to call more than once.
void install();

// Pure decoration (a hole, a cover, a plate slot the row speaks for): assistive
// technology never meets it.
void setDecoration(QWidget* control);

// Renames a control for assistive technology; the same name again is not
// announced again, so a piece that only moves says nothing new.
void setName(QWidget* control, const QString& name);

} // namespace zunpo::accessibility
