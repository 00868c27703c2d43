#!/bin/sh
# The program run from a script without a display, as cron runs it, over the sample: a CSV export of the
# large sales, a missing folder, two sets (CSV then a PDF print) and a row limit in the settings.
# Arguments: the program, the sample's base path, sales.csv of the sample's tables.
set -u
program=$1 base=$2 sales=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# The runs work on a copy: the program writes its settings beside the base path at exit.
cp -r "$(dirname "$base")" data
base=$work/data/$(basename "$base")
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
# A row limit of 50 in the settings: a batch export still writes every row of the table.
cp -r "$(dirname "$base")" limited
printf '[Search]\r\nMaxCount=50\r\n' > "limited/$(basename "$base").ini"
"$program" "limited/$(basename "$base")" -f "/売上" -c CSV出力 -o all.csv 2> err4
code=$?
[ $code -eq 0 ] || { cat err4; fail "the limited export exited $code"; }
rows=$(iconv -f CP932 -t UTF-8 all.csv | grep -cE '^[0-9]+,')
[ "$rows" -eq "$(tail -n +3 "$sales" | grep -c .)" ] || fail "the limited export wrote $rows rows"
# HTML output is not built yet: it fails, saying so, and writes nothing.
"$program" "$base" -f "/売上" -c HTML出力 -o page.html 2> err5
code=$?
[ $code -eq 1 ] || fail "HTML output exited $code"
[ ! -e page.html ] || fail "HTML output wrote a file"
grep -q 'HTML出力はできません' err5 || { cat err5; fail "no line saying HTML output is missing"; }
# CSV入力 imports with the folder's stored settings and no dialog; a refused row fails the run and names the
# file, and the rows that were read stay imported.
printf '20001,2024/12/01,C001,P02,1,500,\x8d\xb2\x93\xa1 \x88\xea\x98\x59\r\n' > in.csv
printf '20002,2024/12/02,C001,P02,xx,500,\x8d\xb2\x93\xa1 \x88\xea\x98\x59\r\n' > bad.csv
"$program" "$base" -f "/売上" -c CSV入力 -i in.csv 2> err6
code=$?
[ $code -eq 0 ] || { cat err6; fail "CSV input exited $code"; }
"$program" "$base" -f "/売上" -c CSV入力 -i bad.csv 2> err7
code=$?
[ $code -eq 1 ] || fail "CSV input of a refused row exited $code"
grep -q 'bad.csv の 1 行を取りこめませんでした' err7 || { cat err7; fail "no line naming the refused row"; }
"$program" "$base" -f "/売上" -c CSV出力 -o imported.csv 2> err8
grep -q '^20001,2024/12/01,' imported.csv || fail "the imported row is not in the table"
! grep -q '^20002,' imported.csv || fail "the refused row was stored"
echo "batch runs: ok"
