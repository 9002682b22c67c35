# Support code shared by the tests: a sound double and a fixture that builds the game.
add_library(zunpo_testsupport STATIC
    tests/support/recordingsound.h
    tests/support/scriptedrandom.h
    tests/support/builtsounds.h
    tests/support/scorefiles.h
    tests/support/gamefixture.h tests/support/gamefixture.cpp
)
target_link_libraries(zunpo_testsupport PUBLIC zunpo_core Qt6::Test)
target_include_directories(zunpo_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)

# Qt wants a private runtime folder; the tests get one of their own.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# A Qt Test program, run headless on a 1024 x 768 screen without window frames,
# with its own empty configuration folder so no test touches the player's scores.
function(zunpo_add_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE zunpo_testsupport)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS unit
        TIMEOUT 120
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/offscreen.json;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime;PULSE_SERVER=unix:/nonexistent/zunpo-test;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/zunpo-test-bus")
endfunction()

zunpo_add_test(tst_lanes tests/tst_lanes.cpp)
zunpo_add_test(tst_platerow tests/tst_platerow.cpp)
zunpo_add_test(tst_mainform tests/tst_mainform.cpp)
zunpo_add_test(tst_catching tests/tst_catching.cpp)
zunpo_add_test(tst_scores tests/tst_scores.cpp)
zunpo_add_test(tst_windows tests/tst_windows.cpp)
zunpo_add_test(tst_pictures tests/tst_pictures.cpp)
zunpo_add_test(tst_sound tests/tst_sound.cpp)
target_compile_definitions(tst_sound PRIVATE ZUNPO_SOUND_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tst_sound zunpo_sounds)
# The command line needs no window at all.
zunpo_add_test(tst_commandline tests/tst_commandline.cpp)
zunpo_add_test(tst_soundfiles tests/tst_soundfiles.cpp)
target_compile_definitions(tst_soundfiles PRIVATE ZUNPO_SOUND_DIR="${CMAKE_BINARY_DIR}" ZUNPO_MAKESOUNDS="$<TARGET_FILE:makesounds>")
add_dependencies(tst_soundfiles zunpo_sounds)

# Suites of their own: the game on a real X display, and faults and abuse.
include(tests/e2e/e2e.cmake OPTIONAL)
include(tests/abuse/abuse.cmake OPTIONAL)
