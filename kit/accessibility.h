// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt
#include <QRect>
#include <QString>
#include <QWidget>

namespace zunpo::accessibility {

// A line a screen reader speaks on its own, without the focus: a notification
// in the window, out of sight, hidden, renamed and shown again for each message
// (Orca speaks a notification as it is shown).
class Notice : public QWidget {
    Q_OBJECT
public:
    explicit Notice(QWidget* parent);
    void say(const QString& message);
};

// Makes the game's own controls say what they are to assistive technology:
// windows read as frames, image controls as pictures, and controls marked as
// decoration are left out of the tree. Safe to call more than once.
void install();

// Pure decoration (a hole, a cover, a plate slot the row speaks for): assistive
// technology never meets it, nor hears it shown.
void setDecoration(QWidget* control);

// A label that reads for a whole row of its parent (its other parts being
// decoration): its box is the row's, span in the parent's coordinates.
void setSpan(QWidget* label, QRect span);

// Renames a control for assistive technology; the same name again is not
// announced again, so a piece that only moves says nothing new. This is the
// one place where names are compared.
void setName(QWidget* control, const QString& name);

} // namespace zunpo::accessibility
