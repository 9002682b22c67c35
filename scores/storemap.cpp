#include "scores/storemap.h"

// system
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zunpo::storemap {

namespace {

// The live mappings, the last made first; read by the fault handler, changed
// only on the thread that maps, never while one of its own faults is handled.
Mapping* g_innermost = nullptr;
struct sigaction g_previous {};
bool g_installed = false;
std::uintptr_t g_pageSize = 4096;

std::function<void()>& afterMapping()
{
    static std::function<void()> hook;
    return hook;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

// A bus error in a live mapping is a page the file lost: zeros take its place
// and the reading goes on. Any other bus error is none of the store's business:
// the handler that was there before takes it, as if the store had never run.
void onBusError(int, siginfo_t* info, void*)
{
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // si_code above zero: the kernel's, for a real fault; kill() and raise() send none.
    if (info->si_code > 0) {
        for (Mapping* m = g_innermost; m; m = m->m_outer) {
            const auto begin = reinterpret_cast<std::uintptr_t>(m->m_begin);
            if (at < begin || at - begin >= static_cast<std::uintptr_t>(m->m_size))
                continue;
            void* page = reinterpret_cast<void*>(at & ~(g_pageSize - 1));
            if (::mmap(page, g_pageSize, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1,
                       0) == MAP_FAILED)
                break;
            m->m_lost = 1;
            return;
        }
    }
    ::sigaction(SIGBUS, &g_previous, nullptr);
    g_installed = false;
    // A fault repeats by itself on return; a sent signal has to be sent again.
    if (info->si_code <= 0)
        ::raise(SIGBUS);
}

std::unique_ptr<Mapping> Mapping::of(int fd, const struct stat& opened)
{
    if (opened.st_size <= 0)
        return nullptr;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    const auto size = static_cast<size_t>(opened.st_size);
    void* begin = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, own, 0);
    struct stat mapped {};
    if (begin == MAP_FAILED || ::fstat(own, &mapped) != 0 || mapped.st_size != opened.st_size) {
        if (begin != MAP_FAILED)
            ::munmap(begin, size);
        ::close(own);
        return nullptr;
    }
    std::unique_ptr<Mapping> mapping(
        new Mapping(own, static_cast<char*>(begin), static_cast<qsizetype>(size), mapped));
    if (afterMapping())
        afterMapping()();
    return mapping;
}

Mapping::Mapping(int fd, char* begin, qsizetype size, const struct stat& opened)
    : m_fd(fd), m_begin(begin), m_size(size), m_opened(opened), m_outer(g_innermost)
{
    if (!g_innermost) {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction guard {};
        guard.sa_sigaction = onBusError;
        guard.sa_flags = SA_SIGINFO;
        sigemptyset(&guard.sa_mask);
        g_installed = ::sigaction(SIGBUS, &guard, &g_previous) == 0;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_innermost = this;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

Mapping::~Mapping()
{
    Mapping** link = &g_innermost;
    while (*link && *link != this)
        link = &(*link)->m_outer;
    if (*link)
        *link = m_outer;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!g_innermost && g_installed) {
        ::sigaction(SIGBUS, &g_previous, nullptr);
        g_installed = false;
    }
    ::munmap(m_begin, static_cast<size_t>(m_size));
    ::close(m_fd);
}

bool Mapping::changed() const
{
    struct stat now {};
    return m_lost || ::fstat(m_fd, &now) != 0 || now.st_size != m_opened.st_size ||
           !sameTime(now.st_mtim, m_opened.st_mtim) || !sameTime(now.st_ctim, m_opened.st_ctim);
}

void forTests::setAfterMapping(std::function<void()> hook)
{
    afterMapping() = std::move(hook);
}

} // namespace zunpo::storemap
