target_sources(zunpo_core PRIVATE
    game/pic.h
    game/lanes.h game/lanes.cpp
    game/platerow.h game/platerow.cpp
    game/catching.h game/catching.cpp
    game/game.h game/game.cpp
)
