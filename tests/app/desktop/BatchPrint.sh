#!/bin/sh
# Batch printing and the names of batch output files, over the sample without a display: the large sales
# printed to a printer of a private print server (started here, its printers' devices files), the printed
# pages read back as text; the default printer; an unknown printer refused with its line; -o x.pdf a PDF
# file; CSV出力 and HTML出力 writing exactly the file -o names.
# Arguments: the program, the sample's base path, sales.csv of the sample's tables, the server script.
set -u
program=$1 base=$2 sales=$3 server_script=$4
work=$(mktemp -d)
server=$work/cups
trap 'bash "$server_script" stop "$server"; rm -rf "$work"' EXIT
cd "$work" || exit 1
cp -r "$(dirname "$base")" data
base=$work/data/$(basename "$base")
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; exit 1; }

CUPS_SERVER=$(bash "$server_script" start "$server" acc other) || fail "the print server did not start"
export CUPS_SERVER
# Waits for the job's data to reach the printer's file.
arrived() {
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.2; done
  return 1
}

large="/売上/大口取引（10万円以上）"
"$program" "$base" -f "$large" -c 印刷 -o acc 2> err1
code=$?
[ $code -eq 0 ] || { cat err1; fail "the print to acc exited $code"; }
arrived "$server/out/acc" || fail "no pages reached the printer acc"
head -c 5 "$server/out/acc" | grep -q '%PDF' || fail "the printer got no PDF"
pdftotext -layout "$server/out/acc" acc.txt || fail "the printed pages cannot be read"
for heading in 伝票番号 売上日 得意先コード 金額 担当者; do
  grep -q "$heading" acc.txt || fail "the heading $heading is not in the printed text"
done
# Every customer code of the large sales, as the grid shows it.
tail -n +3 "$sales" | awk -F, '$6 >= 100000 { print $3 }' | sort -u > codes
[ -s codes ] || fail "the sample has no large sales"
while read -r c; do grep -q "$c" acc.txt || fail "the customer $c is not in the printed text"; done < codes
[ ! -s "$server/out/other" ] || fail "the other printer got pages"

# An empty -o prints to the default printer (acc).
rm -f "$server/out/acc"
"$program" "$base" -f "$large" -c 印刷 -o "" 2> err2
code=$?
[ $code -eq 0 ] || { cat err2; fail "the print to the default printer exited $code"; }
arrived "$server/out/acc" || fail "no pages reached the default printer"

# A printer the server does not have: exit 1, its line on standard error, nothing printed.
"$program" "$base" -f "$large" -c 印刷 -o nosuch 2> err3
code=$?
[ $code -eq 1 ] || fail "an unknown printer exited $code"
grep -q 'プリンター nosuch がありません。' err3 || { cat err3; fail "no line naming the printer"; }
# Qt's own notes about the environment aside, the printer's line and the line every failed run ends with.
[ "$(grep -v '^QStandardPaths\|does not support' err3 | grep -c .)" -eq 2 ] || { cat err3; fail "more lines than the printer's and the run's"; }

# -o x.pdf writes the PDF file, landscape with -y 1.
"$program" "$base" -f "$large" -c 印刷 -y 1 -o list.pdf 2> err4
code=$?
[ $code -eq 0 ] && [ -s list.pdf ] || { cat err4; fail "the PDF print exited $code"; }
pdfinfo list.pdf | grep -q 'Page size: *84[12][.0-9]* x 595' || { pdfinfo list.pdf; fail "the PDF is not A4 landscape"; }
pdftotext list.pdf - | grep -q 担当者 || fail "the PDF's text lacks 担当者"

# CSV出力 and HTML出力 write the file -o names, no extension added.
"$program" "$base" -f "$large" -c CSV出力 -o out.txt 2> err5
[ $? -eq 0 ] && [ -s out.txt ] && [ ! -e out.csv ] || { cat err5; ls; fail "CSV出力 -o out.txt did not write out.txt"; }
"$program" "$base" -f "/売上/売上15件以上の得意先" -t 集計 -c HTML出力 -o page 2> err6
[ $? -eq 0 ] && [ -s page ] && [ ! -e page.html ] || { cat err6; ls; fail "HTML出力 -o page did not write page"; }
echo "batch printing: ok"
