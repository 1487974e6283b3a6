#!/usr/bin/env bash
# helptexts_test.sh KORLAN KORLAN_LAP MAN_DIR
set -euo pipefail
korlan=$1
korlan_lap=$2
man_dir=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

# korlan-lap: --help, --version and each command's --help print and end with status 0.
"$korlan_lap" --help | grep -q '^usage: korlan-lap' || fail "korlan-lap --help"
"$korlan_lap" --version | grep -qE '^korlan-lap [0-9]+\.[0-9]+\.[0-9]+$' || fail "korlan-lap --version"
for command in circuit simulate optimise; do
  "$korlan_lap" "$command" --help | grep -q "^usage: korlan-lap $command" ||
    fail "korlan-lap $command --help"
done

# korlan: --help and --version answer without a display.
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
no_display "$korlan" --help | grep -qiE 'usage: ([^ ]*/)?korlan ' || fail "korlan --help"
no_display "$korlan" --version | grep -qE '^korlan [0-9]+\.[0-9]+\.[0-9]+$' || fail "korlan --version"

# The manual pages render, and say what --help says.
render() { MANWIDTH=100 man -l "$1" 2>&1; }
lap_page=$(render "$man_dir/korlan-lap.1.gz")
for text in 'korlan-lap - headless lap tools' 'circuit \[FILE\]' '--min-speed KMH' \
            'korlan-lap optimise' 'EXIT STATUS' '/usr/share/vornalix/CASTEL99.CIR'; do
  grep -qE -- "$text" <<<"$lap_page" || fail "korlan-lap.1 lacks '$text'"
done
while IFS= read -r option; do
  grep -qF -- "$option" <<<"$lap_page" || fail "korlan-lap.1 lacks the option $option"
done < <("$korlan_lap" optimise --help | grep -oE -- '--[a-z-]+' | sort -u)
korlan_page=$(render "$man_dir/korlan.1.gz")
grep -q 'korlan - plan the engine strategy' <<<"$korlan_page" || fail "korlan.1 has no NAME"
while IFS= read -r option; do
  grep -qF -- "$option" <<<"$korlan_page" || fail "korlan.1 lacks the option $option"
done < <(no_display "$korlan" --help | grep -oE -- '--[a-z-]+' | sort -u)
grep -q 'korlan-lap' <<<"$korlan_page" || fail "korlan.1 does not point to korlan-lap"

# Without a display, korlan says so on one line and ends with status 1 instead of aborting.
set +e
message=$(no_display "$korlan" 2>&1 >/dev/null)
status=$?
set -e
[[ $status -eq 1 ]] || fail "korlan without a display ended with status $status"
[[ $(wc -l <<<"$message") -eq 1 ]] || fail "korlan without a display said more than one line"
grep -q 'display' <<<"$message" && grep -q 'korlan-lap' <<<"$message" ||
  fail "korlan without a display said: $message"
echo "help texts fine"
