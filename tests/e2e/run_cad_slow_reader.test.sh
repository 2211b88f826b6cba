#!/usr/bin/env bash
# A CAD that reads each paste late, and one that never reads it, with delay.dat = 1 (pauses far
# shorter than the CAD takes). The late reader gets the three texts in order and draws every point,
# without a message. The one that never reads evaluates nothing; harlowe.exe says that the command
# may not have arrived and how to load the data by hand, gives the pointer back and leaves the
# scripts in the program folder.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/wine-env.sh"
source "$here/lib/harlowe.sh"
wine_env_init
command -v xdotool >/dev/null || e2e_fail "xdotool is missing (Debian package xdotool)"

prepare_program_folder 1
data="$E2E_WORK/入力 データ"
mkdir -p "$data"
write_small_scan "$data/scan.txt"
input_win=$(to_winpath "$data/scan.txt") || exit 1

# Each paste is read 2 s after its Ctrl+V, the CAD serving nothing meanwhile.
STANDIN_INI_EXTRA="PasteDelay=2000" start_standin_cad "$HARLOWE_APP" late "遅い図面.dwg"
start_harlowe "$HARLOWE_APP"
drive_text_road "$input_win" 1 "点群 遅延"
expect_harlowe_exit 0 60
wait_cad_load 60 || e2e_fail "the late reader: $CAD_FAILURE"
[[ "$(cad_state entities)" == 40 ]] || e2e_fail "the late reader drew $(cad_state entities) of 40 points"
evaluated=$(cat "$CAD_DIR/dump/evaluated.log")
[[ "$evaluated" == '(setvar "cmdecho" 0)
(prompt "実行中です。　お待ちください。")
(load "ENT_GOGO")' ]] || e2e_fail "the late reader evaluated: $evaluated"
drv close "$CAD_CAPTION" || e2e_fail "could not close the late reader"
win_wait "$CAD_PID" 20 || e2e_fail "the late reader did not end"

STANDIN_INI_EXTRA="PasteDelay=never" start_standin_cad "$HARLOWE_APP" deaf "無反応.dwg"
start_harlowe "$HARLOWE_APP"
drive_text_road "$input_win" 1 "点群 無反応"
drv --timeout 90000 msgbox "$HARLOWE_APP_TITLE" >/dev/null || e2e_fail "no message about the command"
shot=$(screenshot not-read) && e2e_note "screenshot: $shot"
expect_msgbox '30 秒待ってもCADがコマンドを受け取らなかったため、コマンドの送信を中止しました。コマンドがCADに届いていない可能性があります。変換したデータは、CADのコマンドラインに　(load "ENT_GOGO")　と入力すると読み込めます。' \
  "$HARLOWE_APP_TITLE"
expect_harlowe_exit 0 20
expect_cad_untouched "$CAD_DIR" "the CAD that does not read"
expect_present "$HARLOWE_APP/ENT_start.lsp" "$HARLOWE_APP/ENT_GO1.lsp" "$HARLOWE_APP/ent_gogo.lsp"

# The pointer is free again: it can go to the top-left corner, far outside the command line.
DISPLAY=$DISPLAY timeout 10 xdotool mousemove 3 3 || e2e_fail "xdotool could not move the pointer"
eval "$(DISPLAY=$DISPLAY timeout 10 xdotool getmouselocation --shell)" ||
  e2e_fail "xdotool could not read the pointer"
((X < 20 && Y < 20)) || e2e_fail "the pointer stays at $X,$Y: it is still confined"
echo "slow reader: the late one drew every point, the one that never reads got the message"
