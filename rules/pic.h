// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

namespace zunpo {

// What an image shows, as a value: nothing, the picture of a kind 1..9, or the
// box that ten plates are packed into.
class Pic {
public:
    static const Pic Empty;
    static const Pic Box;

    constexpr Pic() = default;
    // The picture of kind 1..9, as neta(kind) shows it.
    friend constexpr Pic netaPic(int kind);

    constexpr bool isEmpty() const { return m_source == Source::None; }
    constexpr bool isBox() const { return m_source == Source::Box; }
    // The kind it shows, 0 for the box and for nothing.
    constexpr int kind() const { return m_kind; }

    friend constexpr bool operator==(Pic, Pic) = default;

private:
    enum class Source { None, Kind, Box };
    constexpr Pic(Source source, int kind) : m_source(source), m_kind(kind) {}

    Source m_source = Source::None;
    int m_kind = 0;
};

inline constexpr Pic Pic::Empty{};
inline constexpr Pic Pic::Box{Pic::Source::Box, 0};

constexpr Pic netaPic(int kind)
{
    return Pic(Pic::Source::Kind, kind);
}

} // namespace zunpo
