# The real program in tmux, in surroundings that try to change what its commands
# do: TEMP, OutDir and search directories whose names hold a quote, a pipe, a
# redirection, "&", "%" and blanks, and an update archive that brings a settings
# file and a batch file besides its module. In every row the program does its
# job, the archive password appears on no screen and in no file or file name,
# and no file outside the work and output directories changes.
# Usage: bash hostile_surroundings.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

if [ ! -d "$build/sample" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  zt_skip "no sample database in $build/sample: nothing to open"
fi

# The password the sample's text cheats are packed with, from the build settings.
password=$(python3 - "$build/CMakeCache.txt" <<'EOF'
import re, sys
cache = open(sys.argv[1]).read()
codes = re.search(r"^ZUB_ARCHIVE_PASSWORD_CODES:STRING=(.*)$", cache, re.M).group(1)
mask = int(re.search(r"^ZUB_ARCHIVE_PASSWORD_MASK:STRING=(.*)$", cache, re.M).group(1))
print("".join(chr(int(c) ^ mask) for c in codes.split(";")))
EOF
)
[ ${#password} -eq 16 ] || zt_fail "cannot work out the archive password from $build/CMakeCache.txt"

dos() { printf 'C:%s' "$1" | tr / '\\'; }

# Every file below $work with its size and digest, leaving out the directories
# given (the work and output directories of the row).
snapshot() {
  python3 - "$work" "$@" <<'EOF'
import hashlib, os, sys
root, skip = sys.argv[1], [os.path.join(sys.argv[1], s) for s in sys.argv[2:]]
for top, dirs, files in os.walk(root):
    dirs[:] = sorted(d for d in dirs if os.path.join(top, d) not in skip)
    print("dir", os.path.relpath(top, root))
    for f in sorted(files):
        p = os.path.join(top, f)
        if not os.path.islink(p):
            print(os.path.relpath(p, root), hashlib.sha1(open(p, "rb").read()).hexdigest())
EOF
}

# Fails when the password is in the name or the bytes of any file below $work.
check_no_password_in_files() {
  python3 - "$work" "$password" <<'EOF' || zt_fail "$1: the archive password was written to a file"
import os, sys
root, secret = sys.argv[1], sys.argv[2].encode()
for top, dirs, files in os.walk(root):
    for name in dirs + files:
        p = os.path.join(top, name)
        if secret in name.encode() or (name in files and not os.path.islink(p) and secret in open(p, "rb").read()):
            print("password in", p, file=sys.stderr)
            sys.exit(1)
EOF
}

check_no_password_on_screen() {
  zt_lacks_text "$password" || zt_fail "$1: the archive password is on the screen"
}

# A fresh copy of the sample database in $work/$1.
fresh_database() {
  rm -rf "$work/$1"
  zt_sample "$build" "$work/$1"
}

# Starts the program in directory $1 with TEMP and TMP $2 and waits for the game list.
start_program() {
  # The last row's server goes, and this row gets a socket of its own, so the new
  # server never meets the old one still shutting down.
  zt_kill
  ZT_SOCKET="zt-$$-$RANDOM"
  zt_start_shell "$1" "TEMP=$2" "TMP=$2" "ZUB98_DRIVE_A=$work/disk" || zt_fail "tmux did not start"
  zt_type_line "'$program'; echo \"exit code \$?\""
  zt_dismiss_until "System:   PC" || zt_fail "$3: the main screen did not appear"
}

quit_program() {
  zt_send Escape
  zt_wait_for "exit code 0" 10 || zt_fail "$1: Esc did not end the program with code 0"
}

# The user module of the sample is found: its game is in the list.
check_user_module_listed() {
  zt_send_text "tiny t"
  zt_wait_for "Tiny Tanks (my own game)" 5 || zt_fail "$1: the user module's game is not listed"
  zt_send Home
  sleep 0.3
}

# The first cheat of Doom II, packed in the encrypted archive part, in the viewer.
check_packed_text_opens() {
  zt_send_text "doom ii"
  zt_wait_for "Quicksearch: doom ii" 5 || zt_fail "$1: no quick search"
  zt_send Enter
  zt_wait_for "┤ Doom II: Hell on Earth ├" 5 || zt_fail "$1: the cheat list did not open"
  zt_send Enter
  local opened=0
  zt_poll zt_has_text 5 "All codes of the first Doom work in Doom II" || opened=1
  check_no_password_on_screen "$1"
  [ "$opened" = 0 ] || zt_fail "$1: the packed text cheat did not open"
  zt_send Escape
  zt_wait_for "┤ Select the cheat you want to view ├" 5 || zt_fail "$1: the viewer did not close"
  check_no_password_on_screen "$1"
  zt_send Escape
  zt_wait_gone "┤ Select the cheat you want to view ├" 5 || zt_fail "$1: the cheat list did not close"
}

# A RAR 2.9 archive of stored entries, as an update disk could bring it: a
# settings file and a batch file next to a module.
write_hostile_update() {
  python3 - "$1" "$build/sample/userfan.zbm" <<'EOF'
import struct, sys, zlib
def block(kind, flags, body, extra=b""):
    head = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(head) & 0xFFFF) + head + extra
def entry(name, data):
    body = struct.pack("<IIBIIBBHI", len(data), len(data), 0, zlib.crc32(data), 0x25940000,
                       29, 0x30, len(name), 0x20) + name
    return block(0x74, 0x8000, body, data)
out = b"Rar!\x1a\x07\x00" + block(0x73, 0, b"\x00" * 6)
out += entry(b"ZUB98DOS.INI", b"[Settings]\r\nOutDir=C:\\\r\n")
out += entry(b"autoexec.bat", b"echo planted\r\n")
out += entry(b"userxfan.zbm", open(sys.argv[2], "rb").read())
out += block(0x7B, 0x4000, b"")
open(sys.argv[1], "wb").write(out)
EOF
}

# TEMP ends a quote and starts a pipe into "echo", which would print the rest of
# the extractor's line; then TEMP with a redirection, "&", "%" and blanks.
row_temp() {
  for temp in "$work/t\"|echo " "$work/My Temp >x&y %z%"; do
    row="TEMP=$temp"
    fresh_database db
    mkdir -p "$temp"
    before=$(snapshot "${temp#"$work"/}" db/ZUB_OUT)
    start_program "$work/db" "$temp" "$row"
    check_packed_text_opens "$row"
    check_user_module_listed "$row"
    quit_program "$row"
    [ "$(snapshot "${temp#"$work"/}" db/ZUB_OUT)" = "$before" ] || zt_fail "$row: a file outside the work directory changed"
    check_no_password_in_files "$row"
    rm -rf "$temp"
  done
}

# OutDir ends the quote of the extraction's target and redirects its output
# onto another file.
row_outdir() {
  local row="OutDir with a quote and a redirection"
  fresh_database db
  mkdir -p "$work/temp"
  printf 'keep me\r\n' >"$work/victim.txt"
  out="out\" >$(dos "$work")\\victim.txt \""
  printf '[Settings]\r\nOutDir=%s\\%s\r\n' "$(dos "$work")" "$out" >"$work/db/ZUB98DOS.INI"
  before=$(snapshot temp 'out" >C:')
  start_program "$work/db" "$work/temp" "$row"
  zt_send_text "starhawk"
  zt_wait_for "Quicksearch: starhawk" 5 || zt_fail "$row: no quick search"
  zt_send Enter
  zt_wait_for "┤ Starhawk Squadron ├" 5 || zt_fail "$row: the cheat list did not open"
  zt_send Enter
  zt_wait_for "Press Enter to extract or Esc to abort" 5 || zt_fail "$row: no confirmation"
  zt_send Enter
  zt_wait_for "Press any key to return to ZUB98-DOS" 10 || zt_fail "$row: the extraction did not end"
  zt_has_text "All OK" || zt_fail "$row: the extractor did not report success"
  extracted=$(find "$work" -name MISSIONS.HTM -path "$work/out\" >C:/*/starhawk/MISSIONS.HTM")
  [ -n "$extracted" ] || zt_fail "$row: the folder did not land in the output directory"
  zt_send Enter
  zt_wait_for "┤ Starhawk Squadron ├" 5 || zt_fail "$row: a key did not return to the cheat list"
  zt_send Escape
  zt_wait_gone "┤ Starhawk Squadron ├" 5 || zt_fail "$row: the cheat list did not close"
  quit_program "$row"
  [ "$(cat "$work/victim.txt")" = $'keep me\r' ] || zt_fail "$row: another file was overwritten"
  [ "$(snapshot temp 'out" >C:')" = "$before" ] || zt_fail "$row: a file outside the work and output directories changed"
  rm -rf "$work/db" "$work/temp" "$work/out\" >C:" "$work/victim.txt"
}

# The database in a search directory whose name holds every such character,
# the current directory empty.
row_searchpath1() {
  local row="SearchPath1 with every command character"
  mods="mods \"|>&%x% y"
  fresh_database "$mods"
  mkdir -p "$work/home" "$work/temp"
  printf '[Settings]\r\nSearchPath1=%s\r\nOutDir=%s\r\n' "$(dos "$work/$mods")" "$(dos "$work/out")" \
    >"$work/home/ZUB98DOS.INI"
  before=$(snapshot temp out)
  start_program "$work/home" "$work/temp" "$row"
  check_user_module_listed "$row"
  check_packed_text_opens "$row"
  quit_program "$row"
  [ "$(snapshot temp out)" = "$before" ] || zt_fail "$row: a file outside the work directory changed"
  check_no_password_in_files "$row"
  rm -rf "$work/out" "$work/$mods" "$work/home" "$work/temp"
}

# Only the user module in the third search directory, its name with blanks, "&",
# "%" and ">".
row_searchpath3() {
  local row="SearchPath3 with blanks, & and %"
  more="more & 100% >y"
  fresh_database db
  mkdir -p "$work/$more" "$work/temp"
  mv "$work/db/userfan.zbm" "$work/$more/"
  printf '[Settings]\r\nSearchPath3=%s\r\n' "$(dos "$work/$more")" >"$work/db/ZUB98DOS.INI"
  before=$(snapshot temp db/ZUB_OUT)
  start_program "$work/db" "$work/temp" "$row"
  check_user_module_listed "$row"
  quit_program "$row"
  [ "$(snapshot temp db/ZUB_OUT)" = "$before" ] || zt_fail "$row: a file outside the work directory changed"
  rm -rf "$work/db" "$work/$more" "$work/temp"
}

# An update archive (on drive A:) holding a settings file and a batch file next
# to its module. Only the module is installed; the others are named.
row_update() {
  local row="hostile update archive"
  fresh_database db
  mkdir -p "$work/temp" "$work/disk/UPD"
  settings=$(printf '[Settings]\r\nSearchPath1=%s\r\n' "$(dos "$work/db")")
  printf '%s' "$settings" >"$work/db/ZUB98DOS.INI"
  write_hostile_update "$work/disk/UPD/hostile.zbu"
  before=$(snapshot temp db)
  start_program "$work/db" "$work/temp" "$row"
  zt_install_from_drive_a "$row: "
  zt_wait_for "Press any key to return to ZUB98-DOS" 10 || zt_fail "$row: the batch file did not end"
  zt_has_text "Skipped   ZUB98DOS.INI" || zt_fail "$row: the settings file is not named as skipped"
  zt_has_text "Skipped   autoexec.bat" || zt_fail "$row: the batch file is not named as skipped"
  zt_has_text "Module updates installed" || zt_fail "$row: the module was not installed"
  zt_send Space
  zt_dismiss_until "System:   PC" || zt_fail "$row: the program did not start again"
  quit_program "$row"
  [ -f "$work/db/userxfan.zbm" ] || zt_fail "$row: the module did not land in the first search directory"
  [ "$(cat "$work/db/ZUB98DOS.INI")" = "$settings" ] || zt_fail "$row: the settings file was replaced"
  [ -e "$work/db/autoexec.bat" ] && zt_fail "$row: the batch file was planted"
  rm "$work/db/userxfan.zbm"
  [ "$(snapshot temp db)" = "$before" ] || zt_fail "$row: a file outside the database changed"
  [ "$(ls "$work/db" | sort)" = "$( (cd "$build/sample" && ls -- *.zbm; echo ZUB98DOS.INI; echo ZUB_OUT) | sort)" ] ||
    zt_fail "$row: the database holds other files: $(ls "$work/db")"
}

# All rows; ZT_ROWS_TO_RUN names some of them to run alone.
for row_function in ${ZT_ROWS_TO_RUN:-row_temp row_outdir row_searchpath1 row_searchpath3 row_update}; do
  "$row_function"
done

echo "ok: TEMP, OutDir, SearchPath1 and SearchPath3 holding \" | > & % and blanks, and a hostile update archive"
