// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// Start-up as the player sees it: starts a program and watches the X server's
// pixels where its main window goes, until they have stayed the same for the
// settling time. The first frame is complete at the last change before that.
// Usage: zunpo_bench_framewatch [--save FILE] SETTLE_MS PROGRAM [ARG...]
// Prints "value startup_ms T" (exec to the last change), "value frame_mb M" (the
// program's peak RSS at that change) and "value peak_mb M" (its peak RSS when
// killed once settled, with the work after the first frame); --save writes the
// settled pixels as 344 x 176 32-bit words, the picture the floors show.

// Zunpo
#include "bench/benchclock.h"

// system
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The main window's client area; without a window manager it is placed exactly.
constexpr int Left = 152, Top = 201, Width = 344, Height = 176;

std::string grab(Display* display)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), Left, Top, Width, Height,
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string bytes(image->data, static_cast<std::size_t>(image->bytes_per_line) * Height);
    XDestroyImage(image);
    return bytes;
}

// The process's peak resident set so far, in MB.
double peakSoFar(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* status = std::fopen(path.c_str(), "r");
    double mb = 0;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lf kB", &mb) == 1) {
            mb /= 1024.0;
            break;
        }
    if (status)
        std::fclose(status);
    return mb;
}

int fail(const char* what)
{
    std::printf("error %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    int arg = 1;
    const char* save = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--save") == 0) {
        save = argv[2];
        arg = 3;
    }
    if (argc < arg + 2)
        return fail("usage: zunpo_bench_framewatch [--save FILE] SETTLE_MS PROGRAM [ARG...]");
    const std::int64_t settleNs = std::stoll(argv[arg]) * 1000000;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return fail("no X display");

    std::string last = grab(display); // what lies there before the window
    const std::int64_t start = bench::nowNs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[arg + 1], argv + arg + 1);
        _exit(127);
    }
    if (child < 0)
        return fail("cannot fork");

    // A grab is one round trip of a quarter megabyte; the short pause between
    // them keeps the watcher from taking the X server's time from the program.
    std::int64_t changed = 0;
    double frameMb = 0;
    const std::int64_t giveUp = start + 20000000000LL;
    for (;;) {
        usleep(200);
        const std::int64_t now = bench::nowNs();
        std::string shot = grab(display);
        if (shot != last) {
            last = std::move(shot);
            changed = now;
            frameMb = peakSoFar(child);
        } else if (changed != 0 && now - changed >= settleNs) {
            break;
        }
        if (now > giveUp || waitpid(child, nullptr, WNOHANG) == child) {
            kill(child, SIGKILL);
            return fail(changed ? "the pixels never settled" : "the window never showed");
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);

    if (save) {
        FILE* out = std::fopen(save, "wb");
        if (!out || std::fwrite(last.data(), 1, last.size(), out) != last.size() ||
            std::fclose(out) != 0)
            return fail("cannot save the frame");
    }
    bench::printValue("startup_ms", static_cast<double>(changed - start) / 1e6);
    bench::printValue("frame_mb", frameMb);
    bench::printValue("peak_mb", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
