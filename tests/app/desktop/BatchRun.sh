#!/bin/sh
# The program run from a script without a display, as cron runs it, over the sample: a CSV export of the
# large sales, a missing folder, two sets (CSV then a PDF print), a row limit in the settings, HTML pages
# of a summary and CSV input.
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
# A runtime folder of its own, so that standard error holds the program's lines alone.
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR="$work/runtime"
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
# A failure says one line on standard error: its reason (the general word goes to the operation log).
grep -q 'フォルダ /売上/無いフォルダ が見つかりません。' err2 || { cat err2; fail "no folder line on stderr"; }
# One line for the one failure: the folder's, no closing line after it.
[ "$(grep -v '^QStandardPaths\|does not support' err2 | grep -c .)" -eq 1 ] || { cat err2; fail "more than the folder's line"; }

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
# HTML出力 of a summary folder: the page in Shift_JIS with the escaped title, one script row per customer
# with 15 sales or more (read back by page.js when node is there); a second run adds region 2.
"$program" "$base" -f "/売上/売上15件以上の得意先" -t 集計 -c HTML出力 -o page.html -h "売上 <一覧> & 'x'" 2> err5
code=$?
[ $code -eq 0 ] || { cat err5; fail "HTML output exited $code"; }
iconv -f CP932 -t UTF-8 page.html > page.utf8 || fail "the page is not Shift_JIS"
grep -q "<title>売上 &lt;一覧&gt; &amp; &#39;x&#39;</title>" page.utf8 || fail "the title is not escaped"
customers=$(tail -n +3 "$sales" | awk -F, '{ n[$3]++ } END { for (c in n) if (n[c] >= 15) k++; print k + 0 }')
[ "$customers" -gt 0 ] || fail "the sample has no customer with 15 sales"
# One data row per customer; a grand-total row (総計, in bold) may follow them.
rows=$(grep '^qvdat\[' page.utf8 | grep -vc "総計'")
[ "$rows" -eq "$customers" ] || fail "the page holds $rows rows, not $customers"
if command -v node > /dev/null; then
  shown=$(node "$(dirname "$0")/../../cards/html/page.js" page.html | grep '^load qvo1x1 [^h]' | grep -vc ' 総計 ')
  [ "$shown" -eq "$customers" ] || fail "the page shows $shown rows"
fi
"$program" "$base" -f "/売上/売上15件以上の得意先" -t 集計 -c HTML出力 -o page.html 2> err5b
[ $? -eq 0 ] && grep -q 'QnQvDivNum=2 start' page.html || { cat err5b; fail "the second run added no region 2"; }
# A page that cannot be written: exit 1, a line on standard error, the earlier page unchanged, no file left.
mkdir ro && cp page.html ro/page.html && chmod 555 ro
if [ "$(id -u)" -ne 0 ]; then
  "$program" "$base" -f "/売上/売上15件以上の得意先" -t 集計 -c HTML出力 -o ro/page.html 2> err5c
  code=$?
  [ $code -eq 1 ] || fail "an unwritable page exited $code"
  grep -q 'を書けません' err5c || { cat err5c; fail "no line naming the page"; }
  cmp -s page.html ro/page.html || fail "the earlier page changed"
  [ "$(ls ro)" = page.html ] || fail "a file was left beside the page"
fi
chmod 755 ro
# A page under a plain file (as root, too): exit 1, a line naming the folder, nothing written.
"$program" "$base" -f "/売上/売上15件以上の得意先" -t 集計 -c HTML出力 -o page.utf8/page.html 2> err5d
code=$?
[ $code -eq 1 ] || fail "a page under a file exited $code"
grep -q 'を作れません' err5d || { cat err5d; fail "no line naming the folder"; }
[ "$(grep -v '^QStandardPaths\|does not support' err5d | grep -c .)" -eq 1 ] || { cat err5d; fail "more than the folder's line for the page under a file"; }
# CSV入力 imports with the folder's stored settings and no dialog; a refused row fails the run and names the
# file, the row, the column, the value and the reason.
printf '20001,2024/12/01,C001,P02,1,500,\x8d\xb2\x93\xa1 \x88\xea\x98\x59\r\n' > in.csv
printf '20002,2024/12/02,C001,P02,xx,500,\x8d\xb2\x93\xa1 \x88\xea\x98\x59\r\n' > bad.csv
"$program" "$base" -f "/売上" -c CSV入力 -i in.csv 2> err6
code=$?
[ $code -eq 0 ] || { cat err6; fail "CSV input exited $code"; }
"$program" "$base" -f "/売上" -c CSV入力 -i bad.csv 2> err7
code=$?
[ $code -eq 1 ] || fail "CSV input of a refused row exited $code"
grep -q "bad.csv の 1 件目: 項目 数量 の値 'xx' は格納できません" err7 || { cat err7; fail "no line naming the refused row, its column and value"; }
[ "$(wc -l < err7)" -eq 1 ] || { cat err7; fail "a refused row said more than one line"; }
"$program" "$base" -f "/売上" -c CSV出力 -o imported.csv 2> err8
grep -q '^20001,2024/12/01,' imported.csv || fail "the imported row is not in the table"
! grep -q '^20002,' imported.csv || fail "the refused row was stored"
# Standard error holds the runs' own lines only: no complaint of the display-less platform.
! grep -l 'does not support' err* || fail "a run told of what the platform does not support"
echo "batch runs: ok"
