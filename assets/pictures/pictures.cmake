target_sources(zunpo_core PRIVATE assets/pictures/pictures.qrc)
