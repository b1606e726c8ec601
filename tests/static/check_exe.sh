#!/usr/bin/env bash
# Static checks of the built station program (no Windows needed).
#
#   check_exe.sh PREFIX EXE CHECK
#
# PREFIX  toolchain prefix, x86_64-w64-mingw32- (64-bit program) or
#         i686-w64-mingw32- (32-bit program); it also selects what is expected.
# CHECK   machine | imports | icon | manifest | form | version | size | all
#
# Exit status 0 when the check holds; otherwise the differences are printed.
# Needs the toolchain's objdump, and python3 with pefile for tools/pe_resources.py.
set -uo pipefail

if [ $# -ne 3 ]; then
    sed -n '2,12p' "$0" >&2
    exit 2
fi
prefix=$1
exe=$2
check=$3
here=$(cd "$(dirname "$0")" && pwd)
peres=(${PYTHON:-/usr/bin/python3} "$here/../../tools/pe_resources.py")
objdump=${prefix}objdump

case $prefix in
    x86_64-*) bits=64; format=pei-x86-64 ;;
    i686-*|i386-*) bits=32; format=pei-i386 ;;
    *) echo "unknown toolchain prefix '$prefix'" >&2; exit 2 ;;
esac
if [ ! -f "$exe" ]; then
    echo "no such file: $exe" >&2
    exit 1
fi

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# expect NAME: compare stdin (actual) with the expected text in $expected.
# Feed it by redirection, not by a pipe, so that fail() sets $failed here.
expect() {
    local actual
    actual=$(cat)
    if [ "$actual" != "$expected" ]; then
        fail "$1"
        diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") \
            --label expected --label actual | tail -n +3
    fi
}

check_machine() {
    local f p
    f=$($objdump -f "$exe") || { fail "objdump -f failed"; return; }
    grep -q "file format $format\$" <<<"$f" || fail "not $format: $(grep -m1 'file format' <<<"$f")"
    p=$($objdump -p "$exe") || { fail "objdump -p failed"; return; }
    grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' <<<"$p" \
        || fail "not a GUI program: $(grep -m1 '^Subsystem' <<<"$p")"
}

# Imported DLLs, one line each: "DLL name name ..." (names sorted).
import_table() {
    $objdump -p "$exe" | awk '
        /^[[:space:]]*DLL Name:/ { if (dll != "") print dll names; dll = $3; names = ""; next }
        dll != "" && /^[[:space:]]*$/ { print dll names; dll = ""; next }
        dll != "" && /^\t[0-9a-f]+\t/ { names = names " " $NF }
        END { if (dll != "") print dll names }' |
    while read -r dll names; do
        printf '%s %s\n' "$dll" "$(tr ' ' '\n' <<<"$names" | sort | tr '\n' ' ' | sed 's/ $//')"
    done
}

check_imports() {
    local table dll names ftd=0
    table=$(import_table) || { fail "objdump -p failed"; return; }
    [ -n "$table" ] || { fail "no import table found"; return; }
    echo "imported DLLs:" $(cut -d' ' -f1 <<<"$table")
    while read -r dll names; do
        case ${dll^^} in
            FTD2XX.DLL)
                ftd=$((ftd + 1))
                expected="FT_Close FT_CreateDeviceInfoList FT_CyclePort FT_EEPROM_Program FT_EEPROM_Read FT_GetDeviceInfoList FT_OpenEx"
                expect "FTD2XX.DLL imports (by undecorated name, exactly these seven)" <<<"$names" ;;
            KERNEL32.DLL|USER32.DLL|GDI32.DLL|COMCTL32.DLL|COMDLG32.DLL|ADVAPI32.DLL|SHELL32.DLL|\
            OLE32.DLL|OLEAUT32.DLL|UXTHEME.DLL|SHLWAPI.DLL|IMM32.DLL|VERSION.DLL|WINMM.DLL|\
            WINSPOOL.DRV|NTDLL.DLL|MSVCRT.DLL|UCRTBASE.DLL|API-MS-WIN-*|EXT-MS-WIN-*) ;;
            *) fail "$dll is not a Windows system DLL (the program must run from its own file alone)" ;;
        esac
    done <<<"$table"
    [ $ftd -eq 1 ] || fail "FTD2XX.DLL imported $ftd times (expected once)"
}

check_icon() {
    local first
    expected="256x256 32 png
128x128 32 bmp
64x64 32 bmp
48x48 32 bmp
32x32 32 bmp
16x16 32 bmp"
    expect "icon group MAINICON" < <("${peres[@]}" icons "$exe" MAINICON)
    # Explorer shows the first icon group of the file as the program's icon.
    first=$("${peres[@]}" list "$exe" | awk '$1 == "GROUP_ICON" { print $2; exit }')
    [ "$first" = MAINICON ] || fail "first icon group is '$first', so Explorer would show it instead of MAINICON"
}

check_manifest() {
    expected="resources 1/1033
identity name=CompanyName.ProductName.YourApp version=1.0.0.0 type=win32 arch=*
description Your application description here.
dependency name=Microsoft.Windows.Common-Controls version=6.0.0.0 arch=* language=* token=6595b64144ccf1df
executionLevel level=asInvoker uiAccess=false
supportedOS {e2011457-1546-43c5-a5fe-008deee3d3f0}
supportedOS {35138b9a-5d96-4fbd-8e2d-a2440225f93a}
supportedOS {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
supportedOS {1f676c76-80e1-4239-95bb-83d0f6d0da78}
supportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
dpiAware false"
    # "resources 1/1033" also proves that the linker added no second manifest.
    expect "manifest" < <("${peres[@]}" manifest "$exe")
}

check_form() {
    # The form loader reads the text form only: the resource must be the
    # description the sources hold, byte for byte.
    local lfm="$here/../../src/station/tform1.lfm"
    if ! "${peres[@]}" dump "$exe" RCDATA TFORM1 >/dev/null; then
        fail "form description TFORM1 missing"
    elif ! cmp -s <("${peres[@]}" dump "$exe" RCDATA TFORM1) "$lfm"; then
        fail "TFORM1 is not src/station/tform1.lfm (starts: '$("${peres[@]}" dump "$exe" RCDATA TFORM1 | head -c 40 | tr -d '\0' | tr '\r\n' '  ')')"
    fi
}

check_version() {
    if [ $bits = 64 ]; then
        expected="none"
        expect "the 64-bit program carries no version record" < <("${peres[@]}" version "$exe")
        return
    fi
    expected="records 1
key VS_VERSION_INFO
fixed.signature 0xfeef04bd
fixed.FileVersion 1.0.0.2
fixed.ProductVersion 0.0.0.0
fixed.FileFlagsMask 0x0
fixed.FileFlags 0x0
fixed.FileOS 0x4
fixed.FileType 0x1
fixed.FileSubtype 0x0
fixed.FileDate 0x0
table 040904E4
string 040904E4.CompanyName=
string 040904E4.FileDescription=
string 040904E4.FileVersion=1.0.0.2
string 040904E4.InternalName=
string 040904E4.LegalCopyright=
string 040904E4.LegalTrademarks=
string 040904E4.OriginalFilename=
string 040904E4.ProductName=
string 040904E4.ProductVersion=
string 040904E4.Comments=
var Translation=0409,1252"
    expect "version record" < <("${peres[@]}" version "$exe")
}

check_size() {
    echo "size of $(basename "$exe"): $(stat -c %s "$exe") bytes"
}

case $check in
    machine|imports|icon|manifest|form|version|size) "check_$check" ;;
    all) for c in machine imports icon manifest form version size; do "check_$c"; done ;;
    *) echo "unknown check '$check'" >&2; exit 2 ;;
esac
exit $failed
