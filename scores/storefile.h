#pragma once

// Zunpo
#include "scores/inifile.h"

// Qt
#include <QByteArray>
#include <QByteArrayView>

// system
#include <optional>
#include <sys/stat.h>
#include <vector>

// The score file on disk: read only when it is a regular file of sane size,
// and replaced in one step by a new file that keeps the old one's owner and mode.
namespace zunpo::storefile {

// A score file beyond this is neither read nor rewritten.
constexpr qsizetype MaxSize = 100 * 1024 * 1024;

enum class Outcome {
    Read,    // bytes hold the file
    Missing, // nothing there
    Refused, // not a regular file, beyond MaxSize, or unreadable
};

struct Contents {
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
};

// The file at path, followed through links. A FIFO, a device, a folder or a
// socket is never opened; nothing here waits.
Contents read(const QByteArray& path);

// Where a save puts the file, and what stands there now.
struct Target {
    QByteArray path;
    bool exists = false;
    struct stat info {};
};

// The path itself when it holds a regular file or nothing (a dangling link or a
// loop of links counts as nothing and is replaced); for a link to a regular
// file that belongs to the link's owner, the file it leads to, so the link
// stays. nullopt for anything else: a link to a device, a FIFO, a socket, a
// folder or someone else's file, or such a thing itself, is left as it is.
std::optional<Target> target(const QByteArray& path);

// The target's current bytes, opened for writing as a test that the file may
// be changed at all (a read-only file or mount refuses the save, as it did when
// Qt's settings saved it). nullopt: unreadable, unwritable, replaced meanwhile,
// or beyond MaxSize.
std::optional<QByteArray> readForSave(const Target& target);

// Writes original with the edits into a new file beside the target, gives it
// the old file's owner, group and mode (a new file: the folder's umask), puts
// it on disk and renames it over the target. False, with the target as it was
// and nothing left behind, when any step fails.
bool replace(const Target& target, QByteArrayView original,
             const std::vector<inifile::Edit>& edits);

} // namespace zunpo::storefile
