#!/bin/sh
# What only a real X display shows: the titles the desktop reads from the
# windows, the program's class and its icon. Zantor runs under Xvfb from a
# copy of the program folder (it finds its database beside itself), logs in
# with the keyboard, and F1 brings up the notice that there is no manual.
#
#   xvfb_titles.sh <program folder> [screenshot folder]
set -eu
program_dir=$1
shots=${2:-}

if [ -z "${XVFB_TITLES_INNER:-}" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp "$program_dir/Zantor" "$work/"
    cp -r "$program_dir/Database" "$program_dir/Images" "$work/"
    printf '[ConnectMode]\nConnectMode=Access\n[LastOperator]\nOperatorID=admin\n' > "$work/config.ini"
    XVFB_TITLES_INNER=1 XVFB_TITLES_WORK=$work \
        xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$program_dir" "$shots"
    exit $?
fi

unset QT_QPA_PLATFORM
cd "$XVFB_TITLES_WORK"
./Zantor >zantor.log 2>&1 &
zantor=$!
trap 'kill $zantor 2>/dev/null || true' EXIT

fail() { echo "FAIL: $*"; cat zantor.log; exit 1; }
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }
# The one window whose title matches, once it is mapped.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

login=$(window '^登录') || fail "no login window"
shot login
[ "$(xdotool getwindowname "$login")" = "登录" ] || fail "login title: $(xdotool getwindowname "$login")"
xprop -id "$login" WM_CLASS | grep -q '"Zantor"' || fail "class: $(xprop -id "$login" WM_CLASS)"
# Qt hands the desktop the icon's sizes up to 128 pixels; without an icon of
# its own the program has none.
icons=$(xprop -id "$login" _NET_WM_ICON | grep -c 'Icon (' || true)
[ "$icons" -ge 6 ] || fail "the program's icon has $icons sizes"

xdotool windowfocus --sync "$login"
xdotool type --delay 50 admin
xdotool key Return
main=$(window '^Quendal报价管理软件') || fail "no main window"
sleep 1
shot main
title=$(xdotool getwindowname "$main")
echo "$title" | grep -Eq '^Quendal报价管理软件\(通用版\) v[0-9.]+\([0-9-]+\)$' || fail "main title: $title"

xdotool windowfocus --sync "$main"
xdotool key F1
notice=$(window '^提示') || fail "no notice for the missing manual"
shot notice
[ "$(xdotool getwindowname "$notice")" = "提示" ] || fail "notice title: $(xdotool getwindowname "$notice")"
xdotool windowfocus --sync "$notice"
xdotool key Return
sleep 1
[ "$(xdotool getwindowname "$main")" = "$title" ] || fail "main title changed: $(xdotool getwindowname "$main")"
echo "titles: 登录 | $title | 提示"
