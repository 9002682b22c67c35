// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
// xprobe: what the end-to-end driver cannot learn from xdotool alone, read
// straight from the X server the game runs on ($DISPLAY).
//
//   xprobe cursor             the pointer's current image, as XFixes reports it:
//                             "W H XHOT YHOT", then H lines of W ARGB hex words
//   xprobe shot X Y W H       that part of the screen as a binary PPM on stdout
//   xprobe close WINDOW       what a window manager's close box sends: a
//                             WM_DELETE_WINDOW message to the window

// system
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: xprobe cursor | shot X Y W H | close WINDOW\n", stderr);
    return 2;
}

int cursor(Display* display)
{
    int event = 0;
    int error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) {
        std::fputs("xprobe: the X server has no XFixes\n", stderr);
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fputs("xprobe: no cursor image\n", stderr);
        return 1;
    }
    std::printf("%d %d %d %d\n", image->width, image->height, image->xhot, image->yhot);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            // Xlib hands each 32-bit ARGB pixel over in an unsigned long.
            const unsigned long pixel = image->pixels[y * image->width + x] & 0xffffffffUL;
            std::printf(x ? " %08lx" : "%08lx", pixel);
        }
        std::putchar('\n');
    }
    XFree(image);
    return 0;
}

// The lowest set bit and the width of a colour mask, to take a channel apart.
void maskShape(unsigned long mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    while (mask && !(mask & 1UL)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1UL) {
        mask >>= 1;
        ++bits;
    }
}

unsigned channel(unsigned long pixel, unsigned long mask, int shift, int bits)
{
    const unsigned long value = (pixel & mask) >> shift;
    return bits >= 8 ? static_cast<unsigned>(value >> (bits - 8))
                     : static_cast<unsigned>(value * 255 / ((1UL << bits) - 1));
}

int shot(Display* display, int x, int y, int width, int height)
{
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        std::fputs("xprobe: could not read the screen there\n", stderr);
        return 1;
    }
    int rs, rb, gs, gb, bs, bb;
    maskShape(image->red_mask, rs, rb);
    maskShape(image->green_mask, gs, gb);
    maskShape(image->blue_mask, bs, bb);
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            rgb.push_back(static_cast<unsigned char>(channel(pixel, image->red_mask, rs, rb)));
            rgb.push_back(static_cast<unsigned char>(channel(pixel, image->green_mask, gs, gb)));
            rgb.push_back(static_cast<unsigned char>(channel(pixel, image->blue_mask, bs, bb)));
        }
    }
    XDestroyImage(image);
    std::printf("P6\n%d %d\n255\n", width, height);
    std::fwrite(rgb.data(), 1, rgb.size(), stdout);
    return 0;
}

int closeWindow(Display* display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(display, window, False, NoEventMask, &event)) {
        std::fputs("xprobe: could not send the close message\n", stderr);
        return 1;
    }
    XSync(display, False);
    return 0;
}

bool toInt(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 0);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xprobe: cannot open the display\n", stderr);
        return 1;
    }
    int status = 2;
    if (command == "cursor" && argc == 2) {
        status = cursor(display);
    } else if (command == "shot" && argc == 6) {
        long v[4];
        bool ok = true;
        for (int i = 0; i < 4; ++i)
            ok = ok && toInt(argv[2 + i], v[i]);
        status = ok && v[2] > 0 && v[3] > 0
                     ? shot(display, int(v[0]), int(v[1]), int(v[2]), int(v[3]))
                     : usage();
    } else if (command == "close" && argc == 3) {
        long window = 0;
        status = toInt(argv[2], window) ? closeWindow(display, Window(window)) : usage();
    } else {
        status = usage();
    }
    XCloseDisplay(display);
    return status;
}
