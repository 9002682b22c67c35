# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# Who Zunpo is, in one place: the desktop entry, the metainfo, the man page,
# --version and the Debian package all take their facts from here.
set(ZUNPO_NAME "Zunpo")
# The Debian package's name, and its documentation's folder.
set(ZUNPO_PACKAGE "zunpo")
set(ZUNPO_APP_ID "io.github.zunpo.Zunpo")
set(ZUNPO_SUMMARY "sushi-catching arcade game")
set(ZUNPO_HOMEPAGE "https://zunpo.github.io/")
# The source, to browse, and its issues.
set(ZUNPO_VCS_BROWSER "https://github.com/zunpo/zunpo")
set(ZUNPO_BUGTRACKER "${ZUNPO_VCS_BROWSER}/issues")
set(ZUNPO_MAINTAINER "Zunpo developers <zunpo@zunpo.github.io>")
set(ZUNPO_COPYRIGHT "Copyright (c) 2026 the Zunpo developers")
set(ZUNPO_LICENSE "MIT")
# The release's date, also the one the About window names (2026/12/20).
set(ZUNPO_RELEASE_DATE "2026-12-20")
# The version is project()'s; this is the name the other files use for it.
set(ZUNPO_VERSION "${PROJECT_VERSION}")

# What the game is, for the package's description and the software centre.
# One list entry per paragraph; the files that need them wrap them.
set(ZUNPO_DESCRIPTION
    "Nine pieces of sushi rise and sink in a field of holes. The target box shows the kind to take, and it changes every three seconds."
    "Click the raised pieces that match the target with the chopsticks before the sixty seconds run out. Every piece you take lands on the row of plates, every ten are packed into a box, and the three best results are kept in a table.")

# The same in Japanese, the language of the game's own windows.
set(ZUNPO_NAME_JA "ズンポ")
set(ZUNPO_SUMMARY_JA "寿司を取るアーケードゲーム")
set(ZUNPO_GENERIC_NAME "Sushi Catching Game")
set(ZUNPO_GENERIC_NAME_JA "寿司取りゲーム")
set(ZUNPO_DESCRIPTION_JA
    "穴が九つ並んだ台で、九つの寿司が浮かんでは沈みます。TARGET の枠には取るべきネタが出て、三秒ごとに変わります。"
    "六十秒が終わるまでに、TARGET と同じネタの寿司が上がったところを箸でクリックしてください。取った寿司は下の皿に並び、十個ごとに折り詰めになります。上位三つの成績は表に残ります。")
