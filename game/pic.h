#pragma once

#include <QtGlobal>

namespace zunpo {

// What an image shows, named by the hidden source image it was taken from:
// nothing, the picture of neta(1..9), or the box of ori.
enum class Pic : quint8 { Empty = 0, Box = 10 };

constexpr Pic netaPic(int kind)
{
    return static_cast<Pic>(kind);
}
constexpr int kindOf(Pic pic)
{
    return pic == Pic::Box ? 0 : static_cast<int>(pic);
}

} // namespace zunpo
