# The command line and the start without a display: read before QApplication,
# so --help, --version and a missing display each get a plain answer.
configure_file(app/identity.h.in ${CMAKE_BINARY_DIR}/generated/app/identity.h @ONLY)
target_include_directories(zunpo_core PUBLIC ${CMAKE_BINARY_DIR}/generated)

# The display is tried with libxcb, which Qt's X platform loads anyway.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_sources(zunpo_core PRIVATE
    app/commandline.h app/commandline.cpp
    app/displaycheck.h app/displaycheck.cpp
)
target_link_libraries(zunpo_core PRIVATE PkgConfig::XCB)
