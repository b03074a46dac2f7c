# Installing an update whose module is compressed, so the external unpacker
# runs (a stand-in that never ends), with the real program in tmux; the program
# is ended by SIGTERM and then by SIGKILL while it waits: each time the
# unpacker goes with it, its scratch folder lies in the run's own folder of
# the work directory and never in the host's temporary directory, TERM takes
# it away at once, and the next start removes what the killed run left.
# Usage: bash host_tool_stopped.sh <zub98dos> <build dir>
set -u
ZT_ROWS=50
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
command -v python3 >/dev/null || zt_skip "python3 is not installed"
zt_sample "$build" "$work/db"

# A real compressed archive whose one entry is renamed to a user module.
mkdir -p "$work/disk/UPDATES" "$work/tools" "$work/hosttmp"
python3 - "$(dirname "$0")/../fixtures/rar/rar20-compressed.rar" "$work/disk/UPDATES/zub0199.zbu" <<'EOF'
import sys, zlib
b = bytearray(open(sys.argv[1], 'rb').read())
h = 7 + b[12] + 256 * b[13]
size = b[h + 5] + 256 * b[h + 6]
assert b[h + 32:h + 40] == b'clam.exe'
b[h + 32:h + 40] = b'user.zbm'
b[h:h + 2] = (zlib.crc32(bytes(b[h + 2:h + size])) & 0xFFFF).to_bytes(2, 'little')
open(sys.argv[2], 'wb').write(b)
EOF
cat >"$work/tools/unar" <<EOF
#!/bin/sh
echo \$\$ >"$work/tool.pid"
exec sleep 300
EOF
chmod +x "$work/tools/unar"
db_dos="C:$(printf '%s' "$work/db" | tr / '\\')"
printf '[Settings]\r\nSearchPath1=%s\r\n' "$db_dos" >"$work/db/ZUB98DOS.INI"

zt_start_with_temp "$work/db" "$work/temp" "ZUB98_DRIVE_A=$work/disk" \
  "ZUB98_RAR_TOOLS=$work/tools" "TMPDIR=$work/hosttmp"
tool_seen() { [ -s "$work/tool.pid" ]; }
tool_gone() { ! kill -0 "$(cat "$work/tool.pid")" 2>/dev/null; }
for ending in TERM:143 KILL:137; do
  rm -f "$work/tool.pid"
  zt_send C-l
  zt_open_main
  zt_install_from_drive_a
  zt_poll tool_seen 10 || zt_fail "$ending: the unpacker did not start"
  scratch=$(find "$work/temp" -type d -name 'zub-rar-*' | head -n 1)
  [ -n "$scratch" ] || zt_fail "$ending: no scratch folder in the work directory"
  case "$scratch" in "$work"/temp/~ZUB_*.TMP/zub-rar-*) ;; *) zt_fail "$ending: scratch folder at $scratch" ;; esac
  program_pid=$(pgrep -x -P "$(zt_pane_pid)" zub98dos) || zt_fail "$ending: no program to signal"
  kill -"${ending%:*}" "$program_pid"
  zt_wait_for "exit code ${ending#*:}" 10 || zt_fail "$ending: the program did not die of the signal"
  zt_poll tool_gone 5 || zt_fail "$ending: the unpacker $(cat "$work/tool.pid") still runs"
  # A handled signal takes the scratch folder away at once; after KILL it waits for the next start.
  if [ "${ending%:*}" = TERM ] && [ -e "$scratch" ]; then zt_fail "TERM left $scratch"; fi
  [ -z "$(ls -A "$work/hosttmp")" ] || zt_fail "$ending: files in the host's temporary directory"
done

# The next start removes the folder the killed run left, scratch folder and all.
zt_send C-l
zt_open_main
left=$(find "$work/temp" -name 'zub-rar-*' | head -n 1)
[ -z "$left" ] || zt_fail "the next start left $left"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: the unpacker ends with the program on TERM and KILL; its scratch folder goes at the next start"
