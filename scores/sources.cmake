target_sources(zunpo_core PRIVATE
    scores/scorestore.h scores/scorestore.cpp
    scores/inifile.h scores/inifile.cpp
    scores/storefile.h scores/storefile.cpp
    scores/storelock.h scores/storelock.cpp
    scores/scoretable.h scores/scoretable.cpp
    scores/highform.h scores/highform.cpp
    scores/highscores.h scores/highscores.cpp
    scores/nameinform.h scores/nameinform.cpp
    scores/resulthandoff.h scores/resulthandoff.cpp
)
