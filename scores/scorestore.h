// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "rules/scoretable.h"
#include "scores/storefile.h"

// Qt
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// system
#include <functional>
#include <vector>

namespace zunpo {

// What a save did: whether the result is now on disk, and the table the game
// shows afterwards: the file's, with every result of this run that was refused
// placed in it.
struct SaveResult {
    bool written = false;
    ScoreTable table;
};

// The per-user store of the score table: one INI file that Qt's settings read
// and write too, section "setting", keys pname1..3 and pscore1..3, all text.
// Nothing in that file, or standing where it should be, can make the game wait
// or fail: what is not a regular file of at most 1 MiB reads as a fresh table
// and is never rewritten, and a save that cannot be made safely is not made.
// What it passes over in reading is said once on standard error; every save
// that is refused says why in one line, and is never made later.
//
// The store's folder is opened the first time it is needed (again only once it
// is removed), and every later step works from that descriptor, so exchanging
// the folder for a link meanwhile leads nowhere; see storefile::openFolder for
// where a run as root may save.
//
// Making a store ignores SIGXFSZ for the whole program, so that a save past a
// file-size limit fails as on a full disk instead of killing the game.
class ScoreStore {
public:
    // The score file's path, in bytes as the system has it.
    explicit ScoreStore(QByteArray filePath);

    // The table as the file holds it now, with this run's refused results in
    // it; a missing key reads as "NOTHING" or 0.
    ScoreTable read() const;

    // Puts a result into the table as it is on disk at this moment, under the
    // store's lock, so that a copy of the game that saved meanwhile keeps its
    // entry. When the result no longer makes that table, nothing is written.
    // The rest of the file stays as it was, byte for byte.
    SaveResult insert(const QString& name, qint16 count);

    // Tests: called in each save between reading the file and writing it.
    static inline std::function<void()> beforeWrite;

private:
    std::optional<SaveResult> saveLocked(const QString& name, qint16 count, QByteArray& why);
    ScoreTable readFile(bool speak) const;
    ScoreTable withRefused(ScoreTable table) const;
    const storefile::Folder& folder(bool make) const;
    void say(const QByteArray& what, bool once) const;

    QByteArray m_path;
    QByteArray m_folderPath;
    QByteArray m_name;
    mutable storefile::Folder m_folder;
    mutable QByteArrayList m_said;
    std::vector<ScoreEntry> m_refused;
};

} // namespace zunpo
