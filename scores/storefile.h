#pragma once

// Zunpo
#include "scores/inifile.h"
#include "scores/storemap.h"

// Qt
#include <QByteArray>
#include <QByteArrayView>

// system
#include <memory>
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

// A file beyond this is mapped instead of copied: copying 100 MB costs more
// than the start-up may take for the whole read.
constexpr qsizetype CopiedUpTo = 1024 * 1024;

enum class Way {
    Quickest, // big files mapped, small ones copied
    Copy,     // always a copy, which nothing can change underneath
};

struct Contents {
    Outcome outcome = Outcome::Missing;
    QByteArray copy;                            // the bytes, when copied
    std::unique_ptr<storemap::Mapping> mapping; // or where they are, when mapped

    // Valid while the contents live; empty unless outcome is Read.
    QByteArrayView bytes() const { return mapping ? mapping->bytes() : QByteArrayView(copy); }

    // The file was cut or rewritten in place while it was mapped: the bytes
    // may hold zeros where the lost pages were, and are fit for nothing.
    bool changedMeanwhile() const { return mapping && mapping->changed(); }
};

// The file at path, followed through links. A FIFO, a device, a folder or a
// socket is never opened; nothing here waits.
Contents read(const QByteArray& path, Way way = Way::Quickest);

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

// The target's current bytes (none when it does not exist yet), opened for
// writing as a test that the file may be changed at all (a read-only file or
// mount refuses the save, as it did when Qt's settings saved it). Refused:
// unreadable, unwritable, replaced meanwhile, or beyond MaxSize.
Contents readForSave(const Target& target);

// Writes original with the edits into a new file beside the target, gives it
// the old file's owner, group and mode (a new file: the folder's umask), puts
// it on disk and renames it over the target. False, with the target as it was
// and nothing left behind, when any step fails or original changed meanwhile.
bool replace(const Target& target, const Contents& original,
             const std::vector<inifile::Edit>& edits);

} // namespace zunpo::storefile
