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
    rules/translation.h rules/translation.cpp
)
target_link_libraries(zunpo_rules PUBLIC Qt6::Core zunpo_sound_cues)

# The Japanese translation (translations/zunpo_ja.ts, English being the source)
# compiled by Qt's lrelease and built into the program as :/translations.
# The zunpo_lupdate target brings the .ts file up to date with the sources.
find_program(ZUNPO_LRELEASE lrelease PATHS /usr/lib/qt6/bin REQUIRED)
find_program(ZUNPO_LUPDATE lupdate PATHS /usr/lib/qt6/bin)
set(translation_sources ${CMAKE_SOURCE_DIR}/translations/zunpo_ja.ts)
set(translation_qm ${CMAKE_BINARY_DIR}/translations/zunpo_ja.qm)
add_custom_command(
    OUTPUT ${translation_qm}
    COMMAND ${ZUNPO_LRELEASE} -silent ${translation_sources} -qm ${translation_qm}
    DEPENDS ${translation_sources}
    COMMENT "Compiling the Japanese translation"
    VERBATIM
)
qt_add_resources(zunpo_rules translations
    PREFIX /translations
    BASE ${CMAKE_BINARY_DIR}/translations
    FILES ${translation_qm}
    OPTIONS --format-version 1)
if(ZUNPO_LUPDATE)
    add_custom_target(zunpo_lupdate
        COMMAND ${ZUNPO_LUPDATE} -silent -locations none ${CMAKE_SOURCE_DIR}/rules
            ${CMAKE_SOURCE_DIR}/app -ts ${translation_sources}
        VERBATIM)
endif()
