# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The score table on disk, the high-score window and the name entry.
add_library(zunpo_scores STATIC
    scores/scorestore.h scores/scorestore.cpp
    scores/inifile.h scores/inifile.cpp
    scores/initext.h scores/initext.cpp
    scores/storefile.h scores/storefile.cpp
    scores/storelock.h scores/storelock.cpp
    scores/highform.h scores/highform.cpp
    scores/highscores.h scores/highscores.cpp
    scores/nameinform.h scores/nameinform.cpp
    scores/resulthandoff.h scores/resulthandoff.cpp
)
target_link_libraries(zunpo_scores PUBLIC zunpo_kit zunpo_rules)
