target_sources(zunpo_core PRIVATE
    about/aboutform.h about/aboutform.cpp
    about/about.h about/about.cpp
)
