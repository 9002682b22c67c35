<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>zunpo</name>
    <message>
        <source>%1 piece</source>
        <translation>%1個</translation>
    </message>
    <message>
        <source>%1 pieces</source>
        <translation>%1個</translation>
    </message>
    <message>
        <source>squid</source>
        <translation>いか</translation>
    </message>
    <message>
        <source>egg</source>
        <translation>たまご</translation>
    </message>
    <message>
        <source>tuna</source>
        <translation>まぐろ</translation>
    </message>
    <message>
        <source>inari</source>
        <translation>いなり</translation>
    </message>
    <message>
        <source>roe</source>
        <translation>いくら</translation>
    </message>
    <message>
        <source>natto</source>
        <translation>なっとう</translation>
    </message>
    <message>
        <source>pickle roll</source>
        <translation>しんこ巻き</translation>
    </message>
    <message>
        <source>sea bream</source>
        <translation>たい</translation>
    </message>
    <message>
        <source>shrimp</source>
        <translation>えび</translation>
    </message>
    <message>
        <source>middle left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>middle</source>
        <translation>真ん中</translation>
    </message>
    <message>
        <source>middle right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>bottom left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>bottom right</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>bottom middle</source>
        <translation>下</translation>
    </message>
    <message>
        <source>top middle</source>
        <translation>上</translation>
    </message>
    <message>
        <source>top right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>top left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>%1, empty</source>
        <translation>%1、空</translation>
    </message>
    <message>
        <source>%1, %2, raised</source>
        <translation>%1、%2、出ている</translation>
    </message>
    <message>
        <source>%1, %2, down</source>
        <translation>%1、%2、引っ込んでいる</translation>
    </message>
    <message>
        <source>target: %1</source>
        <translation>ねらい：%1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>TIME %1</source>
        <translation>時間 %1</translation>
    </message>
    <message>
        <source>plates: %1, %2</source>
        <translation>皿：%1、%2</translation>
    </message>
    <message>
        <source>%1 box</source>
        <translation>%1箱</translation>
    </message>
    <message>
        <source>%1 boxes</source>
        <translation>%1箱</translation>
    </message>
    <message>
        <source>%1 seconds left</source>
        <translation>残り%1秒</translation>
    </message>
    <message>
        <source>time up: %1</source>
        <translation>時間切れ：%1</translation>
    </message>
    <message>
        <source>%1: %2 (try &apos;%1 --help&apos;)
</source>
        <translation>%1: %2（&apos;%1 --help&apos; を見てください）
</translation>
    </message>
    <message>
        <source>Usage: %1 [--help | --version] [QT-OPTION]...

%2, a %3. Nine pieces of sushi rise and sink in
a field of holes; click the raised ones that match the TARGET before
the minute runs out. The three best results are kept in a table.

Options:
  -h, --help     print this help and exit
      --version  print the name and version and exit

Qt&apos;s own options are passed on to Qt, among them:
  -platform NAME[:OPTIONS]  the window system (xcb, wayland, offscreen)
  -display HOST:N           the X display to open instead of $DISPLAY
  -style NAME, -reverse, -session ID

The scores are kept in $XDG_CONFIG_HOME/%1/%1.conf (by default
~/.config/%1/%1.conf), section [setting]. The game needs a graphical
display. More in the manual page %1(6); homepage: %4
</source>
        <translation>使い方: %1 [--help | --version] [Qt のオプション]...

%2、%3。九つの穴から寿司が出たり引っ込んだりします。
TARGET と同じ寿司が出ているうちに、時間切れまでにクリックしてください
（ゲーム中はキーでも取れます）。上位三つの結果が表に残ります。

オプション:
  -h, --help     この説明を出して終わる
      --version  名前と版を出して終わる

Qt のオプションはそのまま Qt に渡します。たとえば:
  -platform NAME[:OPTIONS]  ウィンドウシステム（xcb、wayland、offscreen）
  -display HOST:N           $DISPLAY の代わりに開く X ディスプレイ
  -style NAME, -reverse, -session ID

スコアは $XDG_CONFIG_HOME/%1/%1.conf（ふつうは
~/.config/%1/%1.conf）の [setting] に残ります。ゲームにはグラフィカルな
ディスプレイが要ります。くわしくはマニュアル %1(6) に。ホームページ: %4
</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>余計な引数 %1</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>知らないオプション %1</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>オプション %1 には値が要ります</translation>
    </message>
    <message>
        <source>Zunpo logo</source>
        <translation>ずんぽのロゴ</translation>
    </message>
    <message>
        <source>field</source>
        <translation>穴の並び</translation>
    </message>
</context>
</TS>
