#!/usr/bin/env bash
# Speech through a real speech-dispatcher, started here with a private configuration whose voice
# writes what it is told into a file: --speech reads the title and its highlight, the boot and
# the answers, echoes typed keys; speech on is saved and speaks at the next start without the
# switch; a screen reader reported on the session bus turns it on; a game that finds no speech
# says so on its console and goes on.
source "$(dirname "$0")/lib.sh"
e2e_init speech
start_speechd

launch --speech
wait_for 60 said "KELVORA DEMO"
wait_for 30 said "WIPE SAVE FILE"
n=$(spokencount)
key Down
wait_for 30 said "WIPE SAVE FILE" "$n"
n=$(spokencount)
key Up
wait_for 30 said "STORY" "$n"
key Return
wait_for 60 said "Welcome to Vessix OS"
wait_for 30 said "use clist to list commands"

# Typed keys are echoed, then the answer is read.
n=$(spokencount)
command "speech"
wait_for 30 said "speech is on" "$n"
for letter in s p e c h; do said "$letter" "$n" || fail "the typed $letter was not echoed"; done
n=$(spokencount)
command "ls"
wait_for 30 said "notes.txt" "$n"

# --speech is for this run; the player's own setting is what is saved.
command "exit"
wait_exit 20
[ "$STATUS" = 0 ] || fail "exit ended with $STATUS"
grep -q '<speech value="false" keys="true"/>' "$GAME/save.xml" || fail "--speech was saved: $(cat "$GAME/save.xml")"

# speech on is kept: the next start speaks without the switch, and keys off stops the echo.
launch
n=$(spokencount)
key Return
command "speech on"
wait_for 60 said "speech on" "$n"
command "speech keys off"
wait_for 30 said "speech keys off"
n=$(spokencount)
command "clist"
wait_for 30 said "exit -- exits" "$n"
! said "l" "$n" || fail "keys were echoed after speech keys off"
command "exit"
wait_exit 20
grep -q '<speech value="true" keys="false"/>' "$GAME/save.xml" || fail "speech on was not saved: $(cat "$GAME/save.xml")"

launch
wait_for 60 said "KELVORA DEMO" "$n"
stop_game

# A screen reader running on the desktop turns speech on by itself: a private session bus whose
# accessibility status says so, and a fresh save with speech off.
dbus-daemon --session --nofork --nopidfile --print-address=1 >"$WORK/bus" 2>/dev/null &
BUSPID=$!
A11YPID=""
trap 'kill $BUSPID $A11YPID 2>/dev/null || true; e2e_cleanup' EXIT
wait_for 30 grep -q . "$WORK/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")
"$BUILD/tests/kelvora_a11ybus" true >"$WORK/a11y.log" 2>&1 &
A11YPID=$!
wait_for 30 grep -q "owning org.a11y.Bus" "$WORK/a11y.log"
rm -f "$GAME/save.xml"
n=$(spokencount)
launch
wait_for 60 said "KELVORA DEMO" "$n"
stop_game
kill "$A11YPID" "$BUSPID" 2>/dev/null || true
unset DBUS_SESSION_BUS_ADDRESS

# No speech to be had: the console says so once and the game plays on.
SPEECHD_ADDRESS="unix_socket:$WORK/nobody-listens" launch --speech
key Return
wait_for 60 grep -q "^speech:" "$WORK/err.log"
command "ee alive.txt"
typetext "still here"
key Escape
wait_for 30 grep -qx "still here" "$GAME/apps/homedir/alive.txt"
kill -0 "$GAMEPID" || fail "the game ended without speech"
stop_game
echo "PASS speech"
