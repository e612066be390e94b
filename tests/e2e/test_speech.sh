#!/usr/bin/env bash
# Speech through a real speech-dispatcher, started here with a private configuration whose voice
# writes what it is told into a file: --speech reads the title and its highlight, the boot and
# the answers, echoes typed keys; speech on is saved and speaks at the next start without the
# switch; a screen reader reported on the session bus turns it on, and a session bus that never
# answers holds neither the title nor the exit; a game that finds no speech, or loses it, says so
# on its console and goes on, and speech on brings it back once the daemon is there again.
source "$(dirname "$0")/lib.sh"
e2e_init speech
BUSPID="" A11YPID="" SILENTPID=""
trap 'kill $BUSPID $A11YPID $SILENTPID 2>/dev/null || true; e2e_cleanup' EXIT
start_speechd

# silent_socket PATH: a socket at PATH that takes every connection and never says a word; its
# log, PATH.log, says "accepted" for each one.
silent_socket() {
  python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(16)
print("listening", flush=True)
held = []
while True:
    c, _ = s.accept()
    held.append(c)
    print("accepted", flush=True)
' "$1" >"$1.log" 2>&1 &
  SILENTPID=$!
  wait_for 30 grep -q listening "$1.log"
}
stop_silent() {
  kill "$SILENTPID" 2>/dev/null || true
  wait "$SILENTPID" 2>/dev/null || true
  SILENTPID=""
}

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
BUSPID="" A11YPID=""

# A session bus that takes the connection and never answers: the title still shows, at its
# usual time, and the window still closes the game.
silent_socket "$WORK/silentbus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/silentbus"
launch
wait_for 30 grep -q accepted "$WORK/silentbus.log"
close_window
wait_exit 20
[ "$STATUS" = 0 ] || fail "closing the window with a silent session bus ended with $STATUS"
stop_silent
unset DBUS_SESSION_BUS_ADDRESS

# The daemon ends in the middle of a long answer: the game says speech is not available and
# plays on; once the daemon is back, speech on speaks again (and F3 reads out what was shown).
for ((i = 0; i < 3000; i++)); do echo "long line $i"; done >"$GAME/apps/homedir/long.txt"
launch --speech
key Return
wait_for 60 said "use clist to list commands"
command "cat long.txt"
wait_for 30 said "long line 3"
stop_speechd
wait_for 30 grep -q "^speech: lost" "$WORK/err.log"
kill -0 "$GAMEPID" || fail "the game ended with the daemon"
rm -f "$WORK/speechd/sock" "$WORK/speechd/pid" "$WORK/speechd/log/"*
start_speechd
command "speech on"
wait_for 60 said "speech on"
key F3
wait_for 30 said "speech is not available"
n=$(spokencount)
command "speech"
wait_for 30 said "speech is on" "$n"
stop_game

# A speech socket that takes the connection and never answers: speech gives up after a while and
# says so on the console (heard through F3 once speech is back); speech on finds the daemon once
# a real one listens there.
stop_speechd
rm -f "$WORK/speechd/sock" "$WORK/speechd/pid" "$WORK/speechd/log/"*
silent_socket "$WORK/speechd/sock"
launch --speech
key Return
wait_for 60 grep -q "^speech: speech-dispatcher does not answer" "$WORK/err.log"
stop_silent
rm -f "$WORK/speechd/sock" "$WORK/speechd/sock.log"
start_speechd
command "speech on"
wait_for 60 said "speech on"
key F3
wait_for 30 said "speech is not available"
stop_game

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
