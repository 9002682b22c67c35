#pragma once

// Qt
#include <QByteArrayView>

// system
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>

// A big score file read in place: mapped read-only instead of copied, and
// guarded so that another program cutting the file short meanwhile cannot kill
// the game. While a mapping lives, touching a page the file lost maps a page of
// zeros there and marks the mapping as changed; the reading goes on over the
// zeros, and what was read must then be neither believed nor written anywhere.
// Mappings are made on one thread at a time (the GUI thread); a big one may be
// read on several threads at once, each taking its own faults.
namespace zunpo::storemap {

class Mapping {
public:
    // The whole of the open regular file fd, as opened describes it; nullptr
    // when it cannot be mapped, or when its size is no longer opened's once
    // mapped. The mapping keeps a descriptor of its own; fd stays the caller's.
    static std::unique_ptr<Mapping> of(int fd, const struct stat& opened);
    ~Mapping();
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    QByteArrayView bytes() const { return {m_begin, m_size}; }

    // Whether the file lost pages under the mapping, or changed its size or
    // times, since it was mapped.
    bool changed() const;

private:
    Mapping(int fd, char* begin, qsizetype size, const struct stat& opened);
    friend void onBusError(int, siginfo_t*, void*);

    int m_fd;
    char* m_begin;
    qsizetype m_size;
    struct stat m_opened;
    volatile std::sig_atomic_t m_lost = 0;
    Mapping* m_outer = nullptr; // the mapping that was live before this one
};

namespace forTests {
// Called each time a file has been mapped, before anything reads it (tests cut
// the file short there); an empty hook does nothing.
void setAfterMapping(std::function<void()> hook);
} // namespace forTests

} // namespace zunpo::storemap
