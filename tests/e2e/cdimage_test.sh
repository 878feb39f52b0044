#!/bin/bash
# The CD image of the sample medium, installed from a CD-ROM drive: the
# medium is assembled as the run command assembles it, make-iso.sh writes
# its image (the checker finds nothing), the image's Joliet tree is served
# to a throwaway Wine prefix as drive D: of type cdrom with every file
# read-only, as on a pressed CD, and the medium installs from there without
# a window (/S) and by window (Easy, Install, I agree; the first panel
# checked on the screen). Afterwards every file the installation put on the
# hard disk must be writable.
#
#   cdimage_test.sh SOURCE SETUP-EXE SAMPLE-INSTALLER HELPER-DIR TEMPLATE-PREFIX WORK
set -u
source=$1
setup=$2
installer=$3
helpers=$4
template=$5
work=$6
mkdir -p "$work"
medium=$work/cd-$$-medium
iso=$work/cd-$$.iso
cd=$work/cd-$$-disc
prefix=$work/cd-$$-prefix
export WINEPREFIX=$prefix WINEDEBUG=-all
status=0

cleanup() {
    wineserver -k >/dev/null 2>&1 </dev/null
    [ -d "$cd" ] && chmod -R u+w "$cd"
    rm -rf "$prefix" "$medium" "$cd" "$iso"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; status=1; }

here=$(dirname "${BASH_SOURCE[0]}")
. "$here/throwawayprefix.sh"

# A prefix of its own (a copy of the template's files, its own registry),
# with the disc as drive D:, of type cdrom.
make_cd_prefix() {
    make_prefix "$template" "$prefix"
    rm -f "$prefix/dosdevices/d:" "$prefix/dosdevices/d::"
    ln -s "$cd" "$prefix/dosdevices/d:"
    # Wine's mount manager is a 64-bit program in a 64-bit prefix: the
    # value goes into both views of the key.
    wine reg add 'HKLM\Software\Wine\Drives' /v d: /d cdrom /f >/dev/null 2>&1 </dev/null
    wine reg add 'HKLM\Software\Wine\Drives' /v d: /d cdrom /f /reg:64 >/dev/null 2>&1 </dev/null
    # The drive's type is read when the server starts.
    wineserver -k >/dev/null 2>&1 </dev/null
    wineserver -w >/dev/null 2>&1 </dev/null
    local seen
    seen=$(wine "$helpers/drivetype.exe" 'D:\' 'D:\SETUP.OIF' </dev/null 2>/dev/null | tr -d '\r')
    [ "$seen" = "5 readonly" ] || fail "drive D: is not a CD-ROM with read-only files: '$seen'"
}

# What the installation put into Program Files.
installed_files() {
    local pf
    for pf in "$prefix/drive_c/Program Files (x86)" "$prefix/drive_c/Program Files"; do
        find "$pf/Sample Device" "$pf/Sample Manual" -type f 2>/dev/null
    done
}

expect_installed() {
    local how=$1 files
    files=$(installed_files)
    for name in DRIVER.txt UTILITY.txt MANUAL.TXT; do
        grep -q "/$name\$" <<<"$files" || fail "$how: $name was not installed; installed: $files"
    done
    # Read-only on Windows is no write permission on the host file (as
    # root, test -w would say yes to any file).
    while IFS= read -r file; do
        [ -z "$file" ] && continue
        perm=$(stat -c %a "$file")
        [ $((8#$perm & 0200)) -ne 0 ] || fail "$how: $file is read-only on the hard disk ($perm)"
    done <<<"$files"
}

# The sample medium, assembled as scripts/run.sh assembles it.
mkdir -p "$medium/IMAGES" "$medium/DRIVER" "$medium/UTILITY" "$medium/MANUAL"
cp -r "$source/samples/medium/." "$medium/"
cp "$setup" "$medium/SETUP.EXE"
python3 "$source/samples/make_images.py" "$medium/IMAGES" >/dev/null
cp "$installer" "$medium/DRIVER/SETUP.EXE"
cp "$installer" "$medium/UTILITY/SETUP.EXE"
(cd "$source/samples/msi" && wixl -o "$medium/MANUAL/MANUAL.MSI" manual.wxs) || fail "wixl could not build the manual"

out=$(bash "$source/scripts/make-iso.sh" "$medium" "$iso" SAMPLE 2>&1)
[ $? -eq 0 ] || fail "make-iso.sh: $out"
grep -qx "0 error(s), 0 warning(s), 0 note(s)" <<<"$out" || fail "the checker found something: $out"
[ -s "$iso" ] || { fail "no image"; exit 1; }
# A Joliet volume descriptor (escape sequence %/E, UCS-2 level 3) after
# the primary one.
dd if="$iso" bs=2048 skip=16 count=8 2>/dev/null | grep -aq '%/E' || fail "the image has no Joliet names"

# The disc as Windows reads it: the Joliet tree.
mkdir -p "$cd"
xorriso -osirrox on -rockridge off -indev "$iso" -extract / "$cd" >/dev/null 2>&1 || fail "the image cannot be read"
chmod -R a-w "$cd"
tr -d '\r' <"$cd/AUTORUN.INF" | grep -qx 'open=SETUP.EXE' || fail "AUTORUN.INF does not start SETUP.EXE: $(cat "$cd/AUTORUN.INF")"
for file in SETUP.EXE SETUP.OIF SETUPRES.OIF LICENSE.TXT IMAGES/BACK.BMP DRIVER/SETUP.EXE MANUAL/MANUAL.MSI; do
    cmp -s "$medium/$file" "$cd/$file" || fail "$file on the disc differs from the medium's"
done

# Without a window.
make_cd_prefix
(cd "$cd" && timeout 180 wine 'D:\SETUP.EXE' /S /S:EasyInstall </dev/null >/dev/null 2>&1)
code=$?
[ $code -eq 0 ] || fail "/S ended with $code"
expect_installed "/S"

# By window: Welcome's Easy, EasyInstall's Install, the licence's I agree.
make_cd_prefix
(cd "$cd" && exec wine 'D:\SETUP.EXE' </dev/null >/dev/null 2>&1) &
program=$!
click() { wine "$helpers/panelclick.exe" "$1" >/dev/null 2>&1 </dev/null; }
# Welcome as a person sees it: its rectangle drawn on the screen (the root
# window), with the background picture's colour away from every element.
shots=$helpers/../ui-screenshots
mkdir -p "$shots"
where=$(wine "$helpers/panelclick.exe" where </dev/null 2>/dev/null | tr -d '\r')
seen="no panel"
shown=
for _ in $(seq 40); do
    [ -n "$where" ] || break
    if import -silent -window root "$shots/e2e-cdimage-welcome.png" &&
        convert "$shots/e2e-cdimage-welcome.png" -depth 8 "$shots/e2e-cdimage-welcome.ppm"; then
        # shellcheck disable=SC2086 # the four numbers of the rectangle
        seen=$(python3 "$here/panelonscreen.py" "$shots/e2e-cdimage-welcome.ppm" $where \
            "$cd/IMAGES/BACK.BMP" 620 300) && { shown=1; break; }
    fi
    sleep 0.2
done
echo "Welcome on the screen: $seen"
[ -n "$shown" ] || fail "Welcome is not on the screen: $seen"
click 1 || fail "no panel"
sleep 1
click 1 || fail "no EasyInstall panel"
wine "$helpers/captionclick.exe" "I agree" >/dev/null 2>&1 </dev/null || fail "no licence dialog"
for _ in $(seq 120); do
    [ $(installed_files | wc -l) -ge 3 ] && break
    sleep 1
done
sleep 2
expect_installed "by window"
kill -0 $program 2>/dev/null || fail "the program ended before its finish panel"
wineserver -k >/dev/null 2>&1 </dev/null
wait $program 2>/dev/null

[ $status = 0 ] && echo "cdimage: the sample medium installed from its CD image, with /S and by window"
exit $status
