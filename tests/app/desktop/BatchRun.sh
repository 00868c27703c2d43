#!/bin/sh
# The program run from a script without a display, as cron runs it, over the sample: a CSV export of the
# large sales, a missing folder, and two sets (CSV then a PDF print). Arguments: the program, the sample's
# base path, sales.csv of the sample's tables.
set -u
program=$1 base=$2 sales=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; exit 1; }

# The rows of sales.csv with 金額 >= 100000: their invoice numbers, sorted.
tail -n +3 "$sales" | awk -F, '$6 >= 100000 { print $1 }' | sort > expected
[ -s expected ] || fail "the sample has no large sales"

"$program" "$base" -f "/売上/大口取引（10万円以上）" -c CSV出力 -o big.csv 2> err1
code=$?
[ $code -eq 0 ] || { cat err1; fail "the export exited $code"; }
iconv -f CP932 -t UTF-8 big.csv | grep -E '^[0-9]+,' | cut -d, -f1 | sort > got
cmp -s expected got || { diff expected got | head; fail "the export's rows differ from the large sales"; }

"$program" "$base" -f "/売上/無いフォルダ" -c CSV出力 -o none.csv 2> err2
code=$?
[ $code -eq 1 ] || fail "a missing folder exited $code"
[ ! -e none.csv ] || fail "a missing folder wrote a file"
grep -q 'フォルダ /売上/無いフォルダ が見つかりません。' err2 || { cat err2; fail "no folder line on stderr"; }
grep -q 'コマンドの実行に失敗しました。' err2 || { cat err2; fail "no failure line on stderr"; }

"$program" "$base" -f "/売上/大口取引（10万円以上）" -c CSV出力 -o two.csv -f "/売上" -c 印刷 -y 1 -o list.pdf 2> err3
code=$?
[ $code -eq 0 ] || { cat err3; fail "two sets exited $code"; }
[ -s two.csv ] && [ -s list.pdf ] || fail "two sets did not write both files"
head -c 5 list.pdf | grep -q '%PDF' || fail "the print is not a PDF"
echo "batch runs: ok"
