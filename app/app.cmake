# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The roof: the main window, game control and the composition of every part.
# Everything but main() is one library that the program, the tests and the
# benchmarks link.
add_library(zunpo_app STATIC
    app/commandline.h app/commandline.cpp
    app/displaycheck.h app/displaycheck.cpp
    app/gamecontrol.h app/gamecontrol.cpp
    app/mainform.h app/mainform.cpp
    app/xdgpaths.h app/xdgpaths.cpp
    app/zunpo.h app/zunpo.cpp
)
target_link_libraries(zunpo_app PUBLIC zunpo_kit zunpo_sound zunpo_rules zunpo_scores zunpo_about)

# The program is main() alone; its sounds are made beside it.
add_executable(zunpo app/main.cpp)
target_link_libraries(zunpo PRIVATE zunpo_app)
add_dependencies(zunpo zunpo_sounds)
