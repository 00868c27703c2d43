#!/usr/bin/env bash
# Installs with apt-get whatever is missing of the packages that building and testing need (Debian 12; as
# root, or through sudo). Optional groups add the packages of development-only work:
#   scripts/install-deps.sh          the compiler, CMake, Ninja, ccache, the mold linker, GoogleTest, zlib, ICU, OpenSSL, SQLite (the
#                                    summary tests check their results against it), liborcus, libxml2 and minizip
#                                    (the .xlsx and .ods readers), libfreexl (the .xls reader; its tests
#                                    write workbooks with python3-xlwt, and .xlsx ones with python3-openpyxl), libcurl (sendmail's SMTP client; its
#                                    tests talk to python3-aiosmtpd), xdg-utils (the desktop opener of
#                                    documents), Qt 6 Widgets, SVG and Print Support with Qt's Japanese
#                                    translations, the Japanese Noto fonts, Droid Sans Fallback and DejaVu
#                                    Sans (the faces of printed pages), the print system CUPS and its filters (the printing tests
#                                    start a private server of their own, scripts/cups-test-server.sh, with
#                                    raw queues and one whose driver makes a PDF of the job), a virtual X
#                                    display (Xvfb) for screenshots and poppler-utils (printed PDF files
#                                    read back by the tests), giflib (balloon pictures) and zbarimg (bar codes read back)
#   scripts/install-deps.sh bench    and Google Benchmark, pandas, matplotlib (beside the charts), the sqlite3 shell (its .import is the
#                                    yardstick of the sample generator) and xlsx2csv (the workbook reader's),
#                                    for the benchmarks under bench/
#   scripts/install-deps.sh fuzz     and clang, for the libFuzzer targets under fuzz/
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev zlib1g-dev libicu-dev libssl-dev libsqlite3-dev
          pkg-config ccache mold liborcus-dev libxml2-dev libminizip-dev libcurl4-openssl-dev python3-aiosmtpd xdg-utils
          qt6-base-dev qt6-svg-dev fonts-noto-cjk xvfb xauth poppler-utils libgif-dev zbar-tools
          libfreexl-dev python3-xlwt python3-openpyxl qt6-translations-l10n fonts-droid-fallback fonts-dejavu-core cups-daemon
          cups-client cups-bsd cups-filters)
for group in "$@"; do
  case "$group" in
    bench) packages+=(libbenchmark-dev python3-pandas python3-matplotlib sqlite3 xlsx2csv) ;;
    fuzz) packages+=(clang) ;;
    *) echo "usage: $0 [bench] [fuzz]" >&2; exit 2 ;;
  esac
done
# The summary tests run an HTML data block in a script engine.
packages+=(nodejs)
# The HTML page acceptance test opens a written page in a headless browser.
packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
