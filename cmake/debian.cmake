# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The files a Debian package of Zunpo carries beside the game: its copyright
# in the machine-readable format and its changelog, both made from
# cmake/identity.cmake, LICENSE and NEWS.md; and the helpers that turn the
# identity's plain paragraphs and dates into what Debian's files want.
# install.cmake, which includes it, takes from here only what is named
# ZUNPO_... or zunpo_...: the files in ZUNPO_DEBIAN_DIR, this release's NEWS.md
# entries (ZUNPO_NEWS), its time (ZUNPO_RELEASE_EPOCH) and the helpers.

# zunpo_wrap(OUT TEXT WIDTH FIRST REST): TEXT's words in lines of at most
# WIDTH characters, the first line led by FIRST, the others by REST.
function(zunpo_wrap out text width first rest)
    string(REGEX REPLACE "[ \t\n]+" ";" words "${text}")
    set(result "")
    set(line "${first}")
    set(empty TRUE)
    foreach(word IN LISTS words)
        if(word STREQUAL "")
            continue()
        endif()
        string(LENGTH "${line} ${word}" length)
        if(empty)
            string(APPEND line "${word}")
            set(empty FALSE)
        elseif(length GREATER width)
            string(APPEND result "${line}\n")
            set(line "${rest}${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    set(${out} "${result}${line}" PARENT_SCOPE)
endfunction()

# zunpo_release_time(DATE EPOCH RFC2822): midnight UTC of DATE (YYYY-MM-DD) as
# seconds since 1970 and as the changelog's "Sun, 20 Dec 2026 00:00:00 +0000",
# both from date(1).
function(zunpo_release_time date out_epoch out_rfc2822)
    if(NOT date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
        message(FATAL_ERROR "The release date ${date} is not YYYY-MM-DD")
    endif()
    execute_process(COMMAND date -u -d ${date} +%s OUTPUT_VARIABLE epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    # -R writes English names whatever the builder's locale.
    execute_process(COMMAND date -u -d ${date} -R OUTPUT_VARIABLE rfc2822
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out_epoch} ${epoch} PARENT_SCOPE)
    set(${out_rfc2822} "${rfc2822}" PARENT_SCOPE)
endfunction()

# A semicolon would split a CMake list: inside the news items it stands as this.
string(ASCII 31 ZUNPO_SEMICOLON)

# zunpo_news_items(OUT VERSION): the entries NEWS.md lists under VERSION, one
# list entry each: the heading's lead paragraph first, then every "- " item,
# with ZUNPO_SEMICOLON for their semicolons.
function(zunpo_news_items out version)
    file(READ ${CMAKE_SOURCE_DIR}/NEWS.md text)
    string(REPLACE ";" "${ZUNPO_SEMICOLON}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(items "")
    set(item "")
    set(inside FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^## ")
            if(inside)
                break()
            endif()
            string(FIND "${line}" "## ${version} " at)
            if(at EQUAL 0)
                set(inside TRUE)
            endif()
            continue()
        endif()
        if(NOT inside)
            continue()
        endif()
        string(STRIP "${line}" text)
        if(text STREQUAL "" OR line MATCHES "^- ")
            if(NOT item STREQUAL "")
                list(APPEND items "${item}")
            endif()
            string(REGEX REPLACE "^- " "" item "${text}")
        else()
            string(APPEND item " ${text}")
        endif()
    endforeach()
    if(NOT item STREQUAL "")
        list(APPEND items "${item}")
    endif()
    if(items STREQUAL "")
        message(FATAL_ERROR "NEWS.md has no section for ${version}")
    endif()
    set(${out} "${items}" PARENT_SCOPE)
endfunction()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/NEWS.md ${CMAKE_SOURCE_DIR}/LICENSE
    ${CMAKE_SOURCE_DIR}/data/debian/copyright.in)
set(ZUNPO_DEBIAN_DIR ${CMAKE_BINARY_DIR}/debian)
zunpo_release_time(${ZUNPO_RELEASE_DATE} ZUNPO_RELEASE_EPOCH ZUNPO_RELEASE_RFC2822)

# debian/copyright: the licence's own words from LICENSE, below its title and
# its copyright line, as a DEP-5 text block.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE license_lines ENCODING UTF-8)
set(ZUNPO_LICENSE_TEXT "")
set(past_header FALSE)
foreach(line IN LISTS license_lines)
    if(NOT past_header)
        if(line MATCHES "^Copyright ")
            set(past_header TRUE)
        endif()
        continue()
    endif()
    if(line STREQUAL "")
        string(APPEND ZUNPO_LICENSE_TEXT "\n .")
    else()
        string(APPEND ZUNPO_LICENSE_TEXT "\n ${line}")
    endif()
endforeach()
string(REGEX REPLACE "^\n \\.\n" "\n" ZUNPO_LICENSE_TEXT "${ZUNPO_LICENSE_TEXT}")
string(REGEX REPLACE "^Copyright \\([cC]\\) " "" ZUNPO_COPYRIGHT_HOLDERS "${ZUNPO_COPYRIGHT}")
configure_file(${CMAKE_SOURCE_DIR}/data/debian/copyright.in ${ZUNPO_DEBIAN_DIR}/copyright @ONLY)

# debian/changelog: one entry for this release, native, from NEWS.md.
zunpo_news_items(ZUNPO_NEWS ${ZUNPO_VERSION})
set(changelog "${ZUNPO_PACKAGE} (${ZUNPO_VERSION}) unstable; urgency=medium\n\n")
foreach(item IN LISTS ZUNPO_NEWS)
    zunpo_wrap(wrapped "${item}" 78 "  * " "    ")
    string(REPLACE "${ZUNPO_SEMICOLON}" ";" wrapped "${wrapped}")
    string(APPEND changelog "${wrapped}\n")
endforeach()
string(APPEND changelog "\n -- ${ZUNPO_MAINTAINER}  ${ZUNPO_RELEASE_RFC2822}\n")
file(CONFIGURE OUTPUT ${ZUNPO_DEBIAN_DIR}/changelog CONTENT "${changelog}" @ONLY)

# Compressed as Debian wants it: best compression, no name and no time inside.
add_custom_command(
    OUTPUT ${ZUNPO_DEBIAN_DIR}/changelog.gz
    COMMAND ${ZUNPO_GZIP} -9nkf ${ZUNPO_DEBIAN_DIR}/changelog
    DEPENDS ${ZUNPO_DEBIAN_DIR}/changelog
    COMMENT "Compressing the Debian changelog"
    VERBATIM
)
add_custom_target(zunpo_changelog ALL DEPENDS ${ZUNPO_DEBIAN_DIR}/changelog.gz)
