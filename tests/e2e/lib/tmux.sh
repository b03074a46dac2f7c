# Helpers for end-to-end tests that drive the real program in tmux.
#
# Source this file from a test script. Every test gets its own tmux server (a
# socket of its own), so tests can run side by side and never touch a user's
# tmux. The server is killed when the script exits, whatever way it exits.
#
#   zt_start_shell DIR [NAME=VALUE...]
#       Starts a bash (no rc files, prompt "zt$ ") in a detached pane of
#       ZT_COLUMNS x ZT_ROWS (default 80 x 33) with the working directory DIR and
#       the given variables set. Run programs in it with zt_type_line; the
#       shell's prompt after a program shows that the terminal was given back.
#   zt_start DIR COMMAND [NAME=VALUE...]
#       Starts COMMAND (one shell command line) in such a pane instead of a
#       shell. The pane stays after the command ended; see zt_pane_dead.
#   zt_type_line TEXT      types TEXT and Enter into the pane
#   zt_send KEY...         tmux send-keys: names such as Escape, Enter, F1, Up, C-c.
#                          Send Escape on its own and wait for its effect before the
#                          next key: ESC with a letter right behind it in one read
#                          is Alt with that letter, as a terminal sends Alt keys
#   zt_send_text TEXT      the characters of TEXT as typed, nothing looked up
#   zt_wait_for TEXT [SECONDS]
#                          waits (default 10 s) until TEXT is on the pane; on a
#                          timeout it prints the pane and returns 1
#   zt_wait_gone TEXT [SECONDS]
#                          waits until TEXT is no longer on the pane
#   zt_wait_prompt [SECONDS]
#                          waits until the last non-empty line is the shell's prompt
#   zt_dismiss_until TEXT  answers with Space each "Press any key" box (warnings
#                          such as a data file missing) until TEXT is on the
#                          pane; returns 1 when it does not come
#   zt_capture             prints the visible pane as text
#   zt_alternate_on        prints 1 when the pane shows its alternate screen, else 0
#   zt_pane_modes          prints the pane's terminal modes as the words
#                          "alternate=A mouse=M cursor=C wrap=W" (each 0 or 1); a
#                          terminal given back whole shows alternate=0 mouse=0
#                          cursor=1 wrap=1
#   zt_pane_dead           prints 1 when the command of the pane has ended
#   zt_pane_pid            prints the process id of the pane's command
#   zt_kill                ends the pane and its tmux server (also done at exit)
#   zt_check_terminal_restored LABEL BEFORE
#                          after a program run from the shell: the prompt is back,
#                          no alternate screen or mouse reporting, the cursor shown
#                          and autowrap on, and the line modes are those that
#                          "stty -g" wrote into the file BEFORE ahead of the
#                          program (after a death by signal the shell puts those
#                          back itself, so there only the screen modes tell);
#                          zt_fail with LABEL otherwise
#   zt_fail MESSAGE        prints MESSAGE and the pane, and exits with status 1
#   zt_skip MESSAGE        prints MESSAGE and exits with status 77, which CTest
#                          reports as skipped; under CI (CI=true) a missing
#                          prerequisite is a failure instead
#   zt_sample BUILD DIR    makes DIR a fresh copy of the sample database's module
#                          files from BUILD/sample (skips when there is none), so
#                          a test never runs in, or leaves files in, the build's
#                          own sample folder
#   zt_begin PROGRAM [BUILD]
#                          sets program (and build) to the full paths of the
#                          script's arguments and work to a fresh directory that
#                          is removed at exit together with the tmux server
#   zt_start_with_temp DIR TEMPDIR [NAME=VALUE...]
#                          zt_start_shell in DIR with TEMP and TMP set to TEMPDIR
#                          (made when missing); zt_fail when tmux does not start
#   zt_open_main [MESSAGE] runs the program from the pane's shell and waits for its
#                          main screen; zt_fail with MESSAGE when it does not come
#   zt_export_text DIR     in the text viewer: F5 and Enter export the text under
#                          the name offered; sets name to the name shown and
#                          exported to the file written in DIR (the program's
#                          current directory); zt_fail when the confirmation
#                          or the file is missing
#   zt_close_export_box    a key closes the confirmation of the export

ZT_COLUMNS=${ZT_COLUMNS:-80}
ZT_ROWS=${ZT_ROWS:-33}
ZT_PROMPT='zt$ '
ZT_SOCKET="zt-$$-$RANDOM"
ZT_TARGET=zt

zt_tmux() { tmux -L "$ZT_SOCKET" -f /dev/null "$@"; }

zt_kill() { zt_tmux kill-server 2>/dev/null || true; }
trap zt_kill EXIT

# Arguments NAME=VALUE become -e options of the new pane.
zt_env_options() {
  local pair
  for pair in "$@"; do printf '%s\0%s\0' -e "$pair"; done
}

zt_new_pane() {  # DIR COMMAND [NAME=VALUE...]
  local dir=$1 command=$2
  shift 2
  local -a envs=()
  [ $# -gt 0 ] && mapfile -d '' envs < <(zt_env_options "$@")
  zt_tmux new-session -d -s "$ZT_TARGET" -x "$ZT_COLUMNS" -y "$ZT_ROWS" -c "$dir" \
    "${envs[@]}" "$command" || return 1
  zt_tmux set-option -t "$ZT_TARGET" remain-on-exit on >/dev/null
  zt_tmux set-option -t "$ZT_TARGET" status off >/dev/null
}

zt_start_shell() {
  local dir=$1
  shift
  zt_new_pane "$dir" "PS1='$ZT_PROMPT' exec bash --norc --noprofile -i" "$@" &&
    zt_wait_prompt 10
}

zt_start() {
  local dir=$1 command=$2
  shift 2
  zt_new_pane "$dir" "$command" "$@"
}

zt_type_line() { zt_tmux send-keys -t "$ZT_TARGET" -l -- "$1" && zt_tmux send-keys -t "$ZT_TARGET" Enter; }
zt_send() { zt_tmux send-keys -t "$ZT_TARGET" "$@"; }
zt_send_text() { zt_tmux send-keys -t "$ZT_TARGET" -l -- "$1"; }
zt_capture() { zt_tmux capture-pane -p -t "$ZT_TARGET"; }
zt_alternate_on() { zt_tmux display-message -p -t "$ZT_TARGET" '#{alternate_on}'; }
zt_pane_modes() {
  zt_tmux display-message -p -t "$ZT_TARGET" \
    'alternate=#{alternate_on} mouse=#{mouse_any_flag} cursor=#{cursor_flag} wrap=#{wrap_flag}'
}
zt_pane_dead() { zt_tmux display-message -p -t "$ZT_TARGET" '#{pane_dead}'; }
zt_pane_pid() { zt_tmux display-message -p -t "$ZT_TARGET" '#{pane_pid}'; }

# Polls every 0.1 s until CONDITION (a function name) succeeds or SECONDS pass.
zt_poll() {
  local condition=$1 seconds=${2:-10} argument=${3:-}
  local tries=$((seconds * 10))
  while [ "$tries" -gt 0 ]; do
    "$condition" "$argument" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

zt_has_text() { zt_capture | grep -qF -- "$1"; }
zt_lacks_text() { ! zt_has_text "$1"; }
zt_prompt_last() {
  local last
  last=$(zt_capture | sed -e 's/[[:space:]]*$//' -e '/^$/d' | tail -n 1)
  [ "$last" = "${ZT_PROMPT% }" ]
}

zt_wait_for() {
  zt_poll zt_has_text "${2:-10}" "$1" && return 0
  echo "timed out waiting for: $1" >&2
  zt_capture >&2
  return 1
}

zt_wait_gone() {
  zt_poll zt_lacks_text "${2:-10}" "$1" && return 0
  echo "timed out waiting for this to go: $1" >&2
  zt_capture >&2
  return 1
}

zt_wait_prompt() {
  zt_poll zt_prompt_last "${1:-10}" && return 0
  echo "timed out waiting for the shell prompt" >&2
  zt_capture >&2
  return 1
}

zt_check_terminal_restored() {
  local label=$1 before=$2 modes
  zt_wait_prompt 10 || zt_fail "$label: no shell prompt after the program ended"
  modes=$(zt_pane_modes)
  [ "$modes" = "alternate=0 mouse=0 cursor=1 wrap=1" ] || zt_fail "$label: terminal left with $modes"
  rm -f "$before.after"
  zt_type_line "stty -g > '$before.after'"
  zt_wait_prompt 10 || zt_fail "$label: the shell does not run typed lines"
  cmp -s "$before" "$before.after" ||
    zt_fail "$label: terminal modes differ: $(cat "$before") / $(cat "$before.after" 2>&1)"
}

zt_fail() {
  echo "FAIL: $*" >&2
  echo "--- pane ---" >&2
  zt_capture >&2
  exit 1
}

zt_skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: a prerequisite is missing: $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

zt_sample() {
  local build=$1 dir=$2
  [ -d "$build/sample" ] || zt_skip "no sample database in $build/sample"
  mkdir -p "$dir" || zt_fail "cannot make $dir"
  cp "$build"/sample/*.zbm "$dir/" || zt_fail "cannot copy the sample database into $dir"
}

zt_begin() {
  program=$(realpath "$1") || zt_fail "no program at $1"
  build=""
  if [ -n "${2:-}" ]; then build=$(realpath "$2") || zt_fail "no build directory at $2"; fi
  work=$(mktemp -d) || zt_fail "cannot make a work directory"
  trap 'zt_kill; rm -rf "$work"' EXIT
}

# The fixture cheat collection (tests/fixtures/cht) imported by zbmpack into
# DIR; skips without zbmpack, fails when the import does.
zt_import_fixture_collection() {
  local build=$1 dir=$2
  local fixtures
  fixtures="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../fixtures/cht"
  [ -x "$build/zbmpack" ] || zt_skip "no zbmpack in $build"
  "$build/zbmpack" --import-cht "$fixtures" -o "$dir" --quiet >"$work/import.log" 2>&1 ||
    zt_fail "the import failed: $(cat "$work/import.log")"
}

# F6 on a running program, drive A: and the first folder of its list chosen:
# the installer goes on to that folder's updates. PREFIX starts each failure.
zt_install_from_drive_a() {
  local prefix=${1:-}
  zt_send F6
  zt_wait_for "Select drive with updates" 5 || zt_fail "${prefix}F6 did not start the update installer"
  zt_send Home
  zt_send Enter
  zt_wait_for "Select the directory which contains the updates" 10 ||
    zt_fail "${prefix}no directory list for A:"
  zt_send Down
  zt_send Enter
}

zt_start_with_temp() {
  local dir=$1 temp=$2
  shift 2
  mkdir -p "$temp" || zt_fail "cannot make $temp"
  zt_start_shell "$dir" "TEMP=$temp" "TMP=$temp" "$@" || zt_fail "tmux did not start"
}

zt_open_main() {
  zt_type_line "'$program'; echo \"exit code \$?\""
  zt_wait_for "System:   PC" 20 || zt_fail "${1:-the main screen did not appear}"
}

# The program started on the imported fixture collection, which opens on the
# Game Boy, and switched to the PlayStation by F5 and the typed "sony".
zt_open_fixture_on_psx() {
  zt_type_line "'$program'; echo \"exit code \$?\""
  zt_wait_for "System:   GB" 20 || zt_fail "the program did not start on the first platform"
  zt_send F5
  zt_wait_for "Platform selection" 5 || zt_fail "F5 did not open the platform selection"
  zt_send_text "sony"
  zt_send Enter
  zt_wait_for "System:   PSX" 20 || zt_fail "choosing PSX did not restart the program on it"
}

zt_export_text() {
  zt_send F5
  zt_wait_for "Export text to file" 5 || zt_fail "F5 did not ask for a file name"
  zt_send Enter
  zt_wait_for "Text exported to textfile: " 5 || zt_fail "no confirmation of the export"
  name=$(zt_capture | sed -n 's/.*Text exported to textfile: \([^ ║]*\).*/\1/p' | head -n 1)
  exported="$1/$(printf '%s' "$name" | tr '\\' '/')"
  [ -f "$exported" ] || zt_fail "the exported file '$name' is not there"
}

zt_close_export_box() {
  zt_send x
  zt_wait_gone "Text exported to textfile: " 5 || zt_fail "the confirmation stayed"
}

zt_dismiss_until() {
  local tries=100 before
  while [ "$tries" -gt 0 ]; do
    zt_has_text "$1" && return 0
    if zt_has_text "Press any key"; then
      before=$(zt_capture)
      zt_send Space
      # One key per box: wait until this one has gone before looking again.
      while [ "$tries" -gt 0 ] && [ "$(zt_capture)" = "$before" ]; do
        sleep 0.1
        tries=$((tries - 1))
      done
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}
