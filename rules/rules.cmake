# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The rules of the game as plain C++ over values: the shared state, the kind
# draw, the lanes, the target and catching, the plate row, the names read to
# assistive technology, the score table's reading and insertion. Qt Core at
# most, never a widget.
add_library(zunpo_rules STATIC
    rules/gamestate.h
    rules/random.h rules/random.cpp
    rules/kind.h rules/kind.cpp
    rules/pic.h
    rules/lanes.h rules/lanes.cpp
    rules/platerow.h rules/platerow.cpp
    rules/accessiblenames.h rules/accessiblenames.cpp
    rules/catching.h rules/catching.cpp
    rules/game.h rules/game.cpp
    rules/scoretable.h rules/scoretable.cpp
)
target_link_libraries(zunpo_rules PUBLIC Qt6::Core zunpo_sound_cues)
