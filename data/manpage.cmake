# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The manual page, section 6: zunpo.6 made from data/zunpo.6.in with the
# identity's facts, then zunpo.6.gz, compressed without a name or a time so
# that every build of a release gives the same bytes.
configure_file(${CMAKE_SOURCE_DIR}/data/zunpo.6.in ${CMAKE_BINARY_DIR}/zunpo.6 @ONLY)
set(ZUNPO_MANPAGE ${CMAKE_BINARY_DIR}/zunpo.6.gz)
add_custom_command(
    OUTPUT ${ZUNPO_MANPAGE}
    COMMAND ${ZUNPO_GZIP} -9n -k -f ${CMAKE_BINARY_DIR}/zunpo.6
    DEPENDS ${CMAKE_BINARY_DIR}/zunpo.6
    COMMENT "Compressing the manual page"
    VERBATIM
)
add_custom_target(zunpo_manpage ALL DEPENDS ${ZUNPO_MANPAGE})
