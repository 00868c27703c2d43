#!/bin/sh
# Batch printing and the names of batch output files, over the sample without a display: the large sales
# printed to a printer of a private print server (started here, its printers' devices files), the printed
# pages read back as text; landscape on a printer whose driver keeps the paper's edges unprinted; the
# summary's figures whole on paper; the default printer; an unknown printer refused with its line; -o x.pdf
# a PDF file; CSV出力 and HTML出力 writing exactly the file -o names.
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

margins_ppd=$(cd "$(dirname "$server_script")/.." && pwd)/tests/data/print/margins.ppd
CUPS_SERVER=$(bash "$server_script" start "$server" acc other "margins=$margins_ppd") || fail "the print server did not start"
# The program sees the private server only: not the machine's, its client.conf, a default printer kept
# in lpoptions or the printers announced on the system bus.
export CUPS_SERVER CUPS_SERVERROOT=$server/client HOME=$server/home
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$server/no-system-bus
unset LPDEST PRINTER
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

# Every printed word of each page inside the page (pdftotext -bbox), the print date on every page, and
# the text running along the page's long side as shown (landscape: the driver turns the page onto the
# paper, pdfinfo's rotation; pdftotext gives the page's box but the words as shown).
# Arguments: the PDF, landscape (1) or portrait (0).
on_paper() {
  rot=$(pdfinfo "$1" | awk '/^Page rot:/ { print $3 }')
  pdftotext -bbox "$1" - | awk -v land="$2" -v rot="${rot:-0}" '
    /<page / { match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8) + 0
               match($0, /height="[0-9.]+"/); h = substr($0, RSTART + 8, RLENGTH - 9) + 0; pages++; dated = 0
               if (rot % 180) { t = w; w = h; h = t } }
    /<word / { split($0, a, "\""); x0 = a[2]; y0 = a[4]; x1 = a[6]; y1 = a[8]
               if (x0 < 0 || y0 < 0 || x1 > w || y1 > h) { print "off the page: " $0; bad = 1 }
               if ($0 ~ /印刷日/) { dated = 1
                 along = (x1 - x0 > y1 - y0) == (w > h)
                 if (along != (land == 1)) { print "the date runs the wrong way: " $0; bad = 1 } } }
    /<\/page>/ { if (!dated) { print "no print date on page " pages; bad = 1 } }
    END { if (!pages) { print "no pages"; bad = 1 } exit bad }'
}

# Landscape on the printer with unprintable edges: A4 across, every word and the date on every page on it.
"$program" "$base" -f "$large" -c 印刷 -o margins -y 1 2> err7
code=$?
[ $code -eq 0 ] || { cat err7; fail "the landscape print to margins exited $code"; }
arrived "$server/out/margins" || fail "no pages reached the printer margins"
pdfinfo "$server/out/margins" | grep -Eq 'Page size: *842(\.[0-9]+)? x 595' ||
  { pdfinfo "$server/out/margins"; fail "the landscape job is not A4 across"; }
on_paper "$server/out/margins" 1 || fail "the landscape pages do not hold their text"
pdftotext "$server/out/margins" - | grep -q 担当者 || fail "the landscape pages lack 担当者"
# Portrait A4 on the same printer, the page as the driver gives it.
rm -f "$server/out/margins"
"$program" "$base" -f "$large" -c 印刷 -o margins 2> err8
[ $? -eq 0 ] && arrived "$server/out/margins" || { cat err8; fail "the portrait print to margins failed"; }
pdfinfo "$server/out/margins" | grep -Eq 'Page size: *595(\.[0-9]+)? x 842' || { pdfinfo "$server/out/margins"; fail "the portrait job is not A4"; }
on_paper "$server/out/margins" 0 || fail "the portrait pages do not hold their text"

# The summary's bold total printed whole (its column as the screen sizes it): the figure reads as it is.
rm -f "$server/out/margins"
"$program" "$base" -f "/売上/売上15件以上の得意先" -t 集計 -c 印刷 -o margins 2> err9
[ $? -eq 0 ] && arrived "$server/out/margins" || { cat err9; fail "the summary print failed"; }
total=$(tail -n +3 "$sales" | awk -F, '{ n[$3]++; s[$3] += $6 } END { for (c in n) if (n[c] >= 15) t += s[c]; printf "%d", t }' |
        sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
pdftotext -layout "$server/out/margins" summary.txt
grep -Eq "総計 +[0-9]+ +$total\$" summary.txt || { cat summary.txt; fail "the total $total is not printed whole"; }
on_paper "$server/out/margins" 0 || fail "the summary page does not hold its text"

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
# Qt's own notes about the environment aside, the printer's line alone: one line for the one failure.
[ "$(grep -v '^QStandardPaths\|does not support' err3 | grep -c .)" -eq 1 ] || { cat err3; fail "more lines than the printer's"; }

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
