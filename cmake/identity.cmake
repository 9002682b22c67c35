# Who Zunpo is, in one place: the desktop entry, the metainfo, the man page,
# --version and the Debian package all take their facts from here.
set(ZUNPO_NAME "Zunpo")
set(ZUNPO_APP_ID "io.github.zunpo.Zunpo")
set(ZUNPO_SUMMARY "sushi-catching arcade game")
set(ZUNPO_HOMEPAGE "https://zunpo.github.io/")
set(ZUNPO_BUGTRACKER "https://github.com/zunpo/zunpo/issues")
set(ZUNPO_MAINTAINER "Zunpo developers <zunpo@zunpo.github.io>")
set(ZUNPO_COPYRIGHT "Copyright (c) 2026 the Zunpo developers")
set(ZUNPO_LICENSE "MIT")
# The release's date, also the one the About window names (2026/12/20).
set(ZUNPO_RELEASE_DATE "2026-12-20")
