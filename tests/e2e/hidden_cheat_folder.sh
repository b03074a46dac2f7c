# A user module whose binary cheat's folder is ".ssh", as a module made by hand
# can have it, opened with the real program in tmux: the program calls the
# module broken and extracts nothing, so the key file that lies in the output
# directory's ".ssh" stays as it was and nothing new appears there.
# Usage: bash hidden_cheat_folder.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
command -v python3 >/dev/null || zt_skip "python3 is not installed"
[ -x "$build/zbmpack" ] || zt_skip "no zbmpack in $build"
zt_sample "$build" "$work/db"

# zbmpack takes no such folder name: the module is made with "xssh" and renamed
# in its bytes, the archive headers' checksums made right again.
src="$work/src/user-keys"
mkdir -p "$src/games" "$src/files/xssh"
printf 'kind: user\nfile: userkeys.zbm\n' >"$src/module.txt"
printf 'name: Keyhole Quest\nlanguage: english\n\n=== Keys\ntype: binary\ntitle: Key file\ndesc: Copy it\nfolder: xssh\n' \
  >"$src/games/keyhole.game"
printf 'attacker key\n' >"$src/files/xssh/AUTHKEYS"
"$build/zbmpack" --module "$src" -o "$work/built" >/dev/null || zt_fail "zbmpack did not build the module"
python3 - "$work/built/userkeys.zbm" "$work/db/userkeys.zbm" <<'EOF'
import sys, zlib
b = bytearray(open(sys.argv[1], 'rb').read().replace(b'xssh', b'.ssh'))
assert b[:7] == b'Rar!\x1a\x07\x00'
at = 7
while at + 7 <= len(b) and b[at + 2] != 0x7B:
    size = b[at + 5] + 256 * b[at + 6]
    b[at:at + 2] = (zlib.crc32(bytes(b[at + 2:at + size])) & 0xFFFF).to_bytes(2, 'little')
    data = int.from_bytes(b[at + 7:at + 11], 'little') if b[at + 2] == 0x74 else 0
    at += size + data
open(sys.argv[2], 'wb').write(b)
EOF
mkdir -p "$work/db/ZUB_OUT/.ssh"
printf 'own key\n' >"$work/db/ZUB_OUT/.ssh/AUTHKEYS"
touch -d 1990-01-01 "$work/db/ZUB_OUT/.ssh/AUTHKEYS"

zt_start_with_temp "$work/db" "$work/temp"
zt_open_main
zt_send_text "keyhole"
zt_wait_for "Quicksearch: keyhole" 5 || zt_fail "no quick search for the user module's game"
zt_send Enter
zt_wait_for "┤ Keyhole Quest ├" 5 || zt_fail "the game's cheat list did not open"
zt_send Enter
zt_wait_for "*** BUG IN ZBM ***" 5 || zt_fail "the hidden folder was not called a broken module"
zt_has_text "Press Enter to extract" && zt_fail "the extraction was offered"
[ "$(cat "$work/db/ZUB_OUT/.ssh/AUTHKEYS")" = "own key" ] || zt_fail "the key file was replaced"
[ "$(ls -A "$work/db/ZUB_OUT/.ssh")" = AUTHKEYS ] || zt_fail "something new appeared in ZUB_OUT/.ssh"
zt_send Space
zt_wait_gone "*** BUG IN ZBM ***" 5 || zt_fail "a key did not close the box"
zt_send Escape
zt_wait_gone "┤ Keyhole Quest ├" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: a cheat folder named .ssh is refused; the key file below the output directory stays"
