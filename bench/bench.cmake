# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The benchmark's programs (ZUNPO_BUILD_BENCH, with the tests). ./bench/run
# builds and runs them and prints the figures; the test presets only build
# them, to keep them compiling.

# The floors for start-up: a bare window, the game's first frame as one picture,
# and that picture with one caption in the game's font (the font is all of the
# game it compiles).
add_executable(zunpo_bench_floor bench/floor.cpp kit/fonts.cpp)
target_link_libraries(zunpo_bench_floor PRIVATE Qt6::Widgets PkgConfig::FONTCONFIG)
target_include_directories(zunpo_bench_floor PRIVATE ${PROJECT_SOURCE_DIR})

# A whole game with every timer's ticks stamped, and the cost of START's pause.
add_executable(zunpo_bench_rhythm bench/rhythm.cpp bench/benchclock.h)
target_link_libraries(zunpo_bench_rhythm PRIVATE zunpo_app)
add_dependencies(zunpo_bench_rhythm zunpo_sounds)

# Instruction counts of one lane tick, one catch and one plate-row update
# (run under callgrind; the macros do nothing outside it). Needs valgrind's header.
find_path(ZUNPO_CALLGRIND_INCLUDE valgrind/callgrind.h)
if(ZUNPO_CALLGRIND_INCLUDE)
    add_executable(zunpo_bench_cost bench/cost.cpp)
    target_include_directories(zunpo_bench_cost PRIVATE ${ZUNPO_CALLGRIND_INCLUDE})
    target_link_libraries(zunpo_bench_cost PRIVATE zunpo_app Qt6::Test)
endif()

# How long playsound takes to return, and when its sound reaches the server.
add_executable(zunpo_bench_sound bench/sound.cpp bench/benchclock.h)
target_link_libraries(zunpo_bench_sound PRIVATE zunpo_app PkgConfig::PULSE)
add_dependencies(zunpo_bench_sound zunpo_sounds)

# Start-up seen from outside, on the X server's pixels watched until they settle
# (Xlib); and from a real click on a matching piece to its repaint (XTest too).
find_library(ZUNPO_XTST_LIBRARY Xtst)
find_library(ZUNPO_X11_LIBRARY X11)
find_path(ZUNPO_XTEST_INCLUDE X11/extensions/XTest.h)
if(ZUNPO_X11_LIBRARY AND ZUNPO_XTEST_INCLUDE)
    add_executable(zunpo_bench_framewatch bench/framewatch.cpp bench/benchclock.h)
    target_include_directories(zunpo_bench_framewatch PRIVATE ${PROJECT_SOURCE_DIR}
                               ${ZUNPO_XTEST_INCLUDE})
    target_link_libraries(zunpo_bench_framewatch PRIVATE ${ZUNPO_X11_LIBRARY})
endif()
if(ZUNPO_XTST_LIBRARY AND ZUNPO_X11_LIBRARY AND ZUNPO_XTEST_INCLUDE)
    add_executable(zunpo_bench_click bench/click.cpp bench/benchclock.h)
    target_include_directories(zunpo_bench_click PRIVATE ${ZUNPO_XTEST_INCLUDE})
    target_link_libraries(zunpo_bench_click PRIVATE zunpo_app ${ZUNPO_XTST_LIBRARY}
                          ${ZUNPO_X11_LIBRARY})
    add_dependencies(zunpo_bench_click zunpo_sounds)
endif()

# The score store's read and save on the plain table and a file of nearly 1 MiB,
# beside plain file calls on the same bytes.
add_executable(zunpo_bench_store bench/store.cpp bench/benchclock.h)
target_link_libraries(zunpo_bench_store PRIVATE zunpo_scores)
