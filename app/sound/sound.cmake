target_sources(zunpo_core PRIVATE
    app/sound/sound.h app/sound/sound.cpp
)
add_custom_target(zunpo_sounds)
