# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The About window and the button that opens it.
add_library(zunpo_about STATIC
    about/aboutform.h about/aboutform.cpp
    about/about.h about/about.cpp
)
target_link_libraries(zunpo_about PUBLIC zunpo_kit zunpo_sound_cues)
