# The README's steps one after the other, as a new user follows them: `make run`
# (its script, on a home folder of the test's own), a configuration change saved,
# the sample update installed from drive A:, a user module made with zbmpack and
# found by the next start. Afterwards the build's own sample database must be
# exactly as the build made it, so the other tests still find it so.
# Usage: bash readme_steps.sh <zub98dos> <build dir>
set -u
source_dir=$(realpath "$(dirname "$0")/../..")
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

[ -d "$build/sample" ] || zt_skip "no sample database in $build/sample"
[ -f "$build/sample-update/UPDATES/zub1298.zbu" ] || zt_skip "no sample update in $build"
home="$work/home"
fingerprint() { (cd "$build/sample" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(fingerprint)

run_sample() {  # [NAME=VALUE...] : "make run", as its script does it
  zt_start_with_temp "$source_dir" "$work/temp" "ZUB98_SAMPLE_HOME=$home" "$@"
  zt_type_line "bash tools/run-sample.sh '$build'; echo \"exit code \$?\""
  zt_wait_for "System:   PC" 20 || zt_fail "make run did not show the main screen"
}
leave() {
  zt_send Escape
  zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
  zt_kill
}

# The configuration: the interface in German, saved on Esc.
run_sample
zt_send F2
zt_wait_for "B. Interface language:" 5 || zt_fail "F2 did not open the configuration"
zt_send_text b
zt_wait_for "Konfiguration" 5 || zt_fail "B did not switch the interface language"
zt_send Escape
zt_wait_for "F1=Hilfe" 10 || zt_fail "the German toolbar did not come"
leave
grep -q "^SLang=G" "$home/ZUB98DOS.INI" || zt_fail "the change was not saved in $home"

# The sample update from drive A:, into the first search directory: the home
# folder. The interface speaks German now.
run_sample "ZUB98_DRIVE_A=$build/sample-update"
zt_send F6
zt_wait_for "Laufwerk mit den Updates" 5 || zt_fail "F6 did not start the update installer"
zt_send Home
zt_send Enter
zt_wait_for 'A:\UPDATES' 10 || zt_fail "the update folder is not listed"
zt_send Down
zt_send Enter
zt_wait_for "Modul-Updates wurden installiert" 10 || zt_fail "the batch file did not report the installation"
zt_send Space
zt_wait_for "System:   PC" 20 || zt_fail "the program did not start again after the update"
[ -f "$home/userxmas.zbm" ] || zt_fail "the update did not land in $home"
leave

# A user module as the README writes it.
mkdir -p "$work/mygames"
printf 'kind: user\nfile: usermine.zbm\nsystem: PC\n' >"$work/mygames/module.txt"
printf 'name: Lemmings\nlanguage: both\n\n=== Level codes\ntype: text\nlanguage: B\ntitle-en: Level codes\ntitle-de: Levelcodes\n---\n~E\nFun 1: no code needed.\n~G\nFun 1: kein Code nötig.\n' \
  >"$work/mygames/lemmings.game"
"$build/zbmpack" --module "$work/mygames" --systems "$home/systems.zbm" -o "$home" >/dev/null ||
  zt_fail "zbmpack did not build the user module"
run_sample
zt_send_text "lemm"
zt_wait_for "Lemmings" 5 || zt_fail "the user module's game is not listed"
leave

[ "$(fingerprint)" = "$before" ] || zt_fail "the README's steps changed the build's sample database"
echo "ok: make run, a saved change, an installed update and a user module, all in the user's folder"
