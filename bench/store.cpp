// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// The score store's read (start-up, HIGH SCORE) and save (the end of a game) on
// the plain table and on a file of nearly 1 MiB, the most it takes, each beside
// reading and writing the same bytes with plain file calls in the same run; and
// the save's wait on a lock that another copy holds, and the read of a FIFO.
// Run as: zunpo_bench_store [folder for the files, default a temporary one]

// Zunpo
#include "bench/benchclock.h"
#include "scores/scorestore.h"

// Qt
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

// system
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace zunpo;

namespace {
constexpr qint64 Limit = 1024 * 1024;

double msSince(std::int64_t start)
{
    return static_cast<double>(bench::nowNs() - start) / 1e6;
}

void writeFile(const QString& path, const QByteArray& head, const QByteArray& filler, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(head);
    QByteArray block;
    while (!filler.isEmpty() && block.size() < (1 << 20))
        block += filler;
    while (!block.isEmpty() && file.size() + block.size() <= size)
        file.write(block);
    file.write(QByteArray(size - file.size(), '\n'));
}

// The same bytes through plain calls: open, read to the end, close.
double plainRead(const QString& path)
{
    const std::int64_t start = bench::nowNs();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(fd, &info);
    QByteArray bytes(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + at, static_cast<size_t>(bytes.size() - at));
        if (n <= 0)
            break;
        at += n;
    }
    ::close(fd);
    return msSince(start);
}

// And written the way a safe save must: a new file, synced, renamed over the old.
double plainWrite(const QString& path)
{
    const QByteArray bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QByteArray temporary = QFile::encodeName(path) + ".plain";
    const std::int64_t start = bench::nowNs();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
        if (n <= 0)
            break;
        at += n;
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), QFile::encodeName(path).constData());
    return msSince(start);
}

std::vector<double> times(int runs, const std::function<double()>& once)
{
    std::vector<double> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(once());
    return all;
}

double median(std::vector<double> values)
{
    return bench::spreadOf(std::move(values)).median;
}

// Read and save of one file, and the ratios to the plain calls.
void measure(const char* name, const QString& path, int runs)
{
    ScoreStore store(QFile::encodeName(path));
    const std::vector<double> reads = times(runs, [&] {
        const std::int64_t start = bench::nowNs();
        store.read();
        return msSince(start);
    });
    const std::vector<double> plainReads = times(runs, [&] { return plainRead(path); });
    qint16 tally = 1000;
    const std::vector<double> saves = times(runs, [&] {
        const std::int64_t start = bench::nowNs();
        store.insert(QStringLiteral("Bench"), ++tally);
        return msSince(start);
    });
    const std::vector<double> plainWrites = times(runs, [&] { return plainWrite(path); });
    const std::string n(name);
    bench::printSpread(("store_read_" + n + "_ms").c_str(), reads);
    bench::printSpread(("plain_read_" + n + "_ms").c_str(), plainReads);
    bench::printSpread(("store_save_" + n + "_ms").c_str(), saves);
    bench::printSpread(("plain_write_" + n + "_ms").c_str(), plainWrites);
    bench::printValue(("store_read_" + n + "_ratio").c_str(),
                      median(reads) / std::max(median(plainReads), 1e-3));
    bench::printValue(("store_save_" + n + "_ratio").c_str(),
                      median(saves) / std::max(median(plainWrites), 1e-3));
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Beside the program, not in a shared /tmp, where a run as root never saves.
    QTemporaryDir scratch(QCoreApplication::applicationDirPath() + QStringLiteral("/store-XXXXXX"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    const QByteArray table = "[setting]\npname1=Aiko\npscore1=30\npname2=Ben\npscore2=12\n"
                             "pname3=Chie\npscore3=4\n";

    const QString plain = folder + QStringLiteral("/plain.conf");
    writeFile(plain, table, QByteArray(), table.size());
    measure("plain", plain, 200);

    // Nearly 1 MiB, room left for the new entry: a junk section after the table.
    const QString big = folder + QStringLiteral("/big.conf");
    writeFile(big, table + "[junk]\n", "k=vvvvvvvvvvvvvvvvvvvvvvvvvvvvvv \"q\" \\\\\n",
              Limit - 4096);
    measure("1mib", big, 50);
    QFile::remove(big);

    // A save while another copy holds the lock: given up after a bounded wait.
    {
        QLockFile held(plain + QStringLiteral(".lock"));
        held.tryLock(0);
        ScoreStore store(QFile::encodeName(plain));
        bench::printSpread("store_save_lock_held_ms", times(3, [&] {
                               const std::int64_t start = bench::nowNs();
                               store.insert(QStringLiteral("Bench"), 32767);
                               return msSince(start);
                           }));
    }
    // A FIFO as the score file: read as an empty table at once.
    const QString fifo = folder + QStringLiteral("/fifo.conf");
    ::mkfifo(QFile::encodeName(fifo).constData(), 0644);
    ScoreStore fifoStore(QFile::encodeName(fifo));
    bench::printSpread("store_read_fifo_ms", times(50, [&] {
                           const std::int64_t start = bench::nowNs();
                           fifoStore.read();
                           return msSince(start);
                       }));
    QFile::remove(fifo);
    QFile::remove(plain);
    return 0;
}
