# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# Run by cpack once the package is made: CPack writes each member of the .deb
# (debian-binary, control.tar.*, data.tar.*) with the mode its temporary file
# had, which is the builder's umask. This sets every member's mode in the ar
# headers to 0644, as dpkg-deb writes them, so that the package is the same
# byte for byte under umask 0022 and 0002. Only those 8 bytes of each header
# are written; everything else stays as CPack made it.
#
# An ar archive: "!<arch>\n", then per member a 60-byte header (name 16, time
# 12, owner 6, group 6, mode 8 in octal, size 10, "`\n") and its data, padded
# to an even length.
set(mode "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE ${package} total)
    file(READ ${package} magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/ar-mode "${mode}")
    set(at 8)
    while(at LESS total)
        file(READ ${package} header OFFSET ${at} LIMIT 60)
        string(SUBSTRING "${header}" 40 8 member_mode)
        string(SUBSTRING "${header}" 48 10 size)
        string(SUBSTRING "${header}" 58 2 end)
        string(STRIP "${size}" size)
        if(NOT end STREQUAL "`\n" OR NOT size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${at}")
        endif()
        if(NOT member_mode STREQUAL mode)
            math(EXPR mode_at "${at} + 40")
            execute_process(
                COMMAND dd of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
                INPUT_FILE ${CPACK_TOPLEVEL_DIRECTORY}/ar-mode
                RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR "${package}: cannot set the mode of the member at byte ${at}")
            endif()
        endif()
        math(EXPR at "${at} + 60 + ${size} + ${size} % 2")
    endwhile()
endforeach()
