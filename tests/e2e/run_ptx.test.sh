#!/usr/bin/env bash
# The whole road for the sample PTX scan, unattended, at every point in metres and at every 3rd
# point in millimetres. The stand-in CAD must hold the points as CloudCompare read the scan (its
# missing points left out, moved by its matrix), in order, within 32-bit precision, with their
# colours; the log keeps its head only and nothing else is left beside the input. Files that
# cannot be drawn as their header says come after.
source "$(dirname "$0")/lib/run-scenario.sh"

src=$(sample table_mug_stereo_rz30_crlf.ptx) || exit 1
reference=$(sample table_mug_stereo_rz30_ptx_cc_readback_space_lf.txt) || exit 1

# same_points OUT EXPECTED SCALE: the CAD of run OUT holds the points of EXPECTED times SCALE.
same_points() {
  local bad
  # 7 significant digits of a float against a reference with 6 decimals.
  bad=$(tail -n +2 "$1/cad/entities.tsv" | paste - "$2" | awk -F'\t' -v s="$3" '
    function off(a, b) { d = a - b * s; if (d < 0) d = -d; m = b < 0 ? -b : b; return d > (6e-7 * m + 5e-7) * s }
    { split($7, e, " ")
      if ($1 != "POINT" || off($3, e[1]) || off($4, e[2]) || off($5, e[3]) ||
          $6 != e[4] * 65536 + e[5] * 256 + e[6]) { print "point " NR ": " $0; exit } }')
  [[ -z "$bad" ]] || fail "$1: $bad"
}

# run STEP UNIT SCALE: one run, checked against every STEP-th reference point times SCALE.
run() {
  local step=$1 unit=$2 scale=$3 out="$work/$1$2"
  "$here/harlowe-run.sh" --input "$src" --filter ptx --out "$out" --step "$step" --unit "$unit" \
    --timeout 300 || fail "step $step, $unit: the run did not end normally"
  [[ $(paste -sd'|' "$out/answered.txt") == "点群、メッシュのファイルを選択して下さい。|SubSample Setup|レイヤー選択" ]] ||
    fail "windows on the road: $(paste -sd'|' "$out/answered.txt")"
  awk -v n="$step" 'NR % n == 0' "$reference" >"$out/expected.txt"
  local want got
  want=$(wc -l <"$out/expected.txt")
  got=$(drawn "$out")
  ((got == want)) || fail "step $step, $unit: the CAD holds $got points, expected $want"
  same_points "$out" "$out/expected.txt" "$scale"
  grep -qx $'USERI1\t'"$([[ $unit == m ]] && echo 1 || echo 1000)" "$out/cad/variables.tsv" ||
    fail "step $step, $unit: $(grep USERI1 "$out/cad/variables.tsv")"
  [[ $(cut -f1 "$out/input-folder.txt") == "QMR_実行.log" ]] ||
    fail "files left beside the input: $(cut -f1 "$out/input-folder.txt" | paste -sd' ')"
  local log
  log=$(iconv -f CP932 -t UTF-8 "$out/QMR_実行.log") || fail "the log is not CP932 text"
  [[ $(wc -l <<<"$log") == 7 ]] || fail "the PTX log has more than its head: $log"
  grep -q "^間引き値 : $step "$'\r'"\?$" <<<"$log" || fail "log: $log"
  echo "PTX road: step $step in $unit, $want points"
}

run 1 m 1
run 3 mm 1000

# Point lines 9,601 to 10,200 of the scan (474 points) under a header of 160 × 120 cells and of
# 10 × 10 are drawn whole after a warning with both counts; a point line of 2 MB ends the points
# there after a warning; TABs between the values of the points are refused, nothing is drawn.
nonzero() { awk '!($1 == 0 && $2 == 0 && $3 == 0)' | wc -l; }
before=$(sed -n '11,9610p' "$src" | nonzero)
sed -n "$((before + 1)),$((before + 474))p" "$reference" >"$work/cut.txt"
ptx_cut() { printf '%s\r\n%s\r\n' "$1" "$2" && sed -n '3,10p;9611,10210p' "$src"; }
ptx_cut 160 120 >"$work/short.ptx"
ptx_cut 10 10 >"$work/long.ptx"
awk 'NR == 10011 { printf "1 2 3 0.5 4 5 %02000000d\r\n", 6; next } { print }' "$src" >"$work/long_line.ptx"
awk 'NR > 10 { gsub(/ /, "\t") } { print }' "$src" >"$work/tabs.ptx"
while IFS='|' read -r run points text; do
  "$here/harlowe-run.sh" --input "$work/$run.ptx" --filter ptx --out "$work/$run" --step 1 \
    --unit m --timeout 300 </dev/null && fail "$run: a run with a message exited 0"
  grep -q "$text" "$work/$run/messages.txt" || fail "$run: the message: $(cat "$work/$run/messages.txt")"
  (($(drawn "$work/$run") == points)) || fail "$run: the CAD drew $(drawn "$work/$run"), expected $points"
done <<EOF
short|474|列数 × 行数 : 160 × 120 = 19200
long|474|列数 × 行数 : 10 × 10 = 100
long_line|$(sed -n '11,10010p' "$src" | nonzero)|理由 : 行が長すぎます（1 MB を超えています）。
tabs|0|理由 : 数値が空白ではなくタブで区切られています。
EOF
(($(cat "$work"/{short,long}/messages.txt | grep -c "ファイルにある点の行 : 600") == 2)) ||
  fail "the count of point lines: $(cat "$work"/{short,long}/messages.txt)"
same_points "$work/short" "$work/cut.txt" 1
same_points "$work/long" "$work/cut.txt" 1
echo "PTX against its header: 474 points under 160 × 120 and 10 × 10, a 2 MB line, TABs: as expected"
