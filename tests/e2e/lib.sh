# Shared helpers for the end-to-end tests: a temporary game folder, a private Xvfb display, the
# real game in a real window, driven with xdotool and checked through files and screenshots.
# Source it, then call e2e_init NAME.
set -euo pipefail

BUILD=${KELVORA_BUILD:?KELVORA_BUILD must point at the build folder}
SOURCE=${KELVORA_SOURCE:?KELVORA_SOURCE must point at the source tree}
GAMEPID=""
XVFBPID=""

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${WORK:-}" ]; then
    echo "--- game stdout" >&2; cat "$WORK/out.log" >&2 2>/dev/null || true
    echo "--- game stderr" >&2; tail -n 20 "$WORK/err.log" >&2 2>/dev/null || true
    if [ -n "${SPOKEN:-}" ]; then
      echo "--- spoken (last 40)" >&2; tail -n 40 "$SPOKEN" >&2 2>/dev/null || true
    fi
  fi
  exit 1
}

e2e_cleanup() {
  [ -n "$GAMEPID" ] && kill "$GAMEPID" 2>/dev/null || true
  [ -n "${SPEECHDPID:-}" ] && kill "$SPEECHDPID" 2>/dev/null || true
  [ -n "${CLIPPID:-}" ] && kill "$CLIPPID" 2>/dev/null || true
  [ -n "$XVFBPID" ] && kill "$XVFBPID" 2>/dev/null || true
  [ -n "${WORK:-}" ] && rm -rf "$WORK"
}

# A display number nobody uses, claimed by starting Xvfb on it; returns once the server answers.
# Its screen is 1024 x 768 unless XVFB_SCREEN says otherwise (WIDTHxHEIGHTxDEPTH).
# -noreset: by default the server resets whenever its last client leaves (the game between two
# starts, or xdotool between two calls), and a connection made during that reset is refused.
start_xvfb() {
  local n
  for n in $(seq $((100 + RANDOM % 200)) 400); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFBPID=$!
    for _ in $(seq 300); do
      # Another test may claim the same number at the same moment; the display is ours only when
      # its lock names our server (theirs would go away with them).
      if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$XVFBPID" ] &&
        xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFBPID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFBPID" 2>/dev/null || true
    XVFBPID=""
  done
  fail "could not start Xvfb"
}

# e2e_init NAME: fresh game folder from the staged binary and assets and the shipped disk.
e2e_init() {
  TESTNAME=$1
  SHOTS="$BUILD/e2e-shots/$TESTNAME"
  rm -rf "$SHOTS"
  mkdir -p "$SHOTS"
  WORK=$(mktemp -d /tmp/kelvora-e2e-XXXXXX)
  GAME="$WORK/game"
  mkdir -p "$GAME" "$WORK/home"
  cp "$BUILD/game/kelvora" "$GAME/"
  cp -r "$BUILD/game/assets" "$GAME/assets"
  cp -r "$SOURCE/data/apps" "$GAME/apps"
  # An ALSA null device, so music streams really play without a sound card.
  echo 'pcm.!default { type null }' >"$WORK/home/.asoundrc"
  mkfifo "$WORK/nap"
  exec {NAPFD}<>"$WORK/nap"
  trap e2e_cleanup EXIT
  start_xvfb
}

# launch [ARG...]: starts the game in the game folder with the given arguments and waits until
# its window shows frames.
launch() {
  : >"$WORK/out.log"
  : >"$WORK/err.log"
  (cd "$GAME" && exec env HOME="$WORK/home" ./kelvora "$@" >>"$WORK/out.log" 2>>"$WORK/err.log") &
  GAMEPID=$!
  wait_window
}

# launch_with COMMAND...: starts a command that execs the game (a launcher) and waits for the
# game's window.
launch_with() {
  : >"$WORK/out.log"
  : >"$WORK/err.log"
  "$@" >>"$WORK/out.log" 2>>"$WORK/err.log" &
  GAMEPID=$!
  wait_window
}

# find_window: waits for the game's window (failing if the game ends first) and focuses it.
find_window() {
  WID=""
  for _ in $(seq 600); do
    WID=$(xdotool search --name '^Kelvora$' 2>/dev/null | head -n1 || true)
    [ -n "$WID" ] && break
    if ! kill -0 "$GAMEPID" 2>/dev/null; then
      local status=0
      wait "$GAMEPID" || status=$?
      fail "the game exited with status $status before its window opened"
    fi
    sleep 0.1
  done
  [ -n "$WID" ] || fail "no Kelvora window"
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}

# wait_window: waits for the game's window and for its main loop to draw frames.
wait_window() {
  find_window
  wait_for 120 drawing
}

# The game's frame clock, seen from outside. Every frame, drawn or not, polls the window system
# once, and each poll reads GLFW's two event sources (its wake-up pipe and the joystick watch)
# with one read call each, which get nothing when nothing came: two read calls of the main thread
# that read no byte are a frame. The game's own reads (a file, the music) bring bytes, and a
# stretch that holds one is not counted. A frame that draws also shows its picture with exactly
# two requests to the X server (put the image, ask the window's size), each one write call; a
# frame that changes nothing on the screen draws nothing. The waits below poll these often, so
# they read them with shell built-ins only: a loaded machine makes every extra process slow to
# start.

# readio: sets READCALLS, READBYTES, WRITECALLS and WRITEBYTES from the counters of the game's
# main thread (-1 once it has gone).
readio() {
  local k v
  READCALLS=-1 READBYTES=-1 WRITECALLS=-1 WRITEBYTES=-1
  { while read -r k v; do
    case $k in
      rchar:) READBYTES=$v ;;
      syscr:) READCALLS=$v ;;
      wchar:) WRITEBYTES=$v ;;
      syscw:) WRITECALLS=$v ;;
    esac
  done <"/proc/$GAMEPID/task/$GAMEPID/io"; } 2>/dev/null || true
}

# nap: a 20 ms pause without starting a process (a read that times out on a private pipe).
nap() { read -r -t 0.02 -u "$NAPFD" _ || true; }

# drawing: true once start-up is over and the main loop runs (its first frame always draws):
# start-up reads its files, while the loop's frames read nothing for a stretch of several polls.
drawing() {
  local calls bytes i
  readio
  calls=$READCALLS bytes=$READBYTES
  for i in 1 2 3 4 5 6 7 8 9 10; do nap; done
  readio
  [ "$READCALLS" -ge 0 ] || fail "the game exited while starting"
  [ "$READBYTES" = "$bytes" ] && [ $((READCALLS - calls)) -ge 8 ]
}

# frames [N]: waits until the game has run N more frames (3 when not given), drawn or not, however
# slowly a busy machine lets it run; returns at once when the game has ended.
frames() {
  [ -n "$GAMEPID" ] || return 0
  local want seen=0 calls bytes t
  readio
  [ "$READCALLS" -ge 0 ] || return 0
  want=$((2 * ${1:-3})) calls=$READCALLS bytes=$READBYTES
  for ((t = 0; t < 3000; t++)); do
    nap
    readio
    [ "$READCALLS" -ge 0 ] || return 0
    [ "$READBYTES" = "$bytes" ] && seen=$((seen + READCALLS - calls))
    calls=$READCALLS bytes=$READBYTES
    [ "$seen" -ge "$want" ] && return 0
  done
  fail "the game ran no frame for a minute"
}

# presented: prints how many pictures the game has shown so far.
presented() {
  readio
  echo $((WRITECALLS / 2))
}

# raylib reads key and button state once a frame and empties its character queue at every
# frame's poll, and the prompt takes one character a frame: so every press below is held for a
# few frames and released for a few, and characters go one at a time with frames between them.
# The pace follows the game's own frames, so a loaded machine only makes the test slower.

# mouse X Y [click]: moves the pointer inside the window, optionally clicks the left button.
mouse() {
  xdotool mousemove --window "$WID" "$1" "$2"
  frames
  if [ "${3:-}" = click ]; then
    xdotool mousedown 1
    frames
    xdotool mouseup 1
    frames
  fi
}

# typetext TEXT: types TEXT one character at a time.
typetext() {
  local i
  for ((i = 0; i < ${#1}; i++)); do
    xdotool type --delay 0 -- "${1:i:1}"
    frames
  done
}
# key NAME...: presses and releases each key in turn.
key() {
  local k
  for k in "$@"; do
    xdotool keydown "$k"
    frames
    xdotool keyup "$k"
    frames
  done
}
# hold NAME FRAMES: keeps a key down for that many frames (arrow scrolling moves a line a frame).
hold() {
  xdotool keydown "$1"
  frames "$2"
  xdotool keyup "$1"
  frames
}
# clipboard TEXT: puts TEXT on the display's clipboard, held by xclip until the next clipboard.
clipboard() {
  [ -n "${CLIPPID:-}" ] && kill "$CLIPPID" 2>/dev/null || true
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  CLIPPID=$!
  wait_for 10 clipboard_holds "$1"
}
clipboard_holds() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
# command TEXT: types a shell line and presses Return.
command() { typetext "$1"; key Return; }

# shot NAME: screenshot of the game window into the kept screenshot folder; prints the path.
shot() {
  local out="$SHOTS/$1.png"
  import -window "$WID" "$out" 2>/dev/null || import -window root "$out"
  echo "$out"
}

# shot_until NAME CHECK [ARGS...]: screenshots the window until "CHECK SHOT ARGS..." succeeds
# (for what takes game time, like a cutscene) or half a minute has gone; prints the last shot's
# path, for the caller's own checks to judge and report.
shot_until() {
  local name=$1 check=$2 out t
  shift 2
  for ((t = 0; t < 300; t++)); do
    out=$(shot "$name")
    "$check" "$out" "$@" && break
    kill -0 "$GAMEPID" 2>/dev/null || break
    sleep 0.1
  done
  echo "$out"
}

# until_true SECONDS COMMAND...: runs COMMAND until it succeeds; false once SECONDS have gone.
until_true() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# wait_for SECONDS COMMAND...: as until_true, but fails the test after SECONDS.
wait_for() {
  until_true "$@" || fail "waited ${1}s for: ${*:2}"
}

# pixel FILE X Y: "r,g,b" of one pixel.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# maxchannel FILE X Y W H [CHANNEL]: the largest value of one channel (r, g or b; r when not
# given) in a region; text drawn there is brighter than the background.
maxchannel() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -format "%[fx:int(255*maxima.${6:-r}+0.5)]" info:
}

# textrows FILE COLOR: number of 24-pixel console rows holding any pixel of COLOR ("r,g,b").
textrows() {
  local file=$1 color=$2 rows=0 i h
  h=$(convert "$file" -format '%h' info:)
  for ((i = 0; i * 24 < h; i++)); do
    if convert "$file" -crop "800x24+0+$((i * 24))" +repage -fill black +opaque "rgb($color)" \
        -format '%[fx:maxima.r+maxima.g+maxima.b>0]' info: | grep -q 1; then
      rows=$((rows + 1))
    fi
  done
  echo "$rows"
}

# minchannel FILE X Y W H [CHANNEL]: the smallest value of one channel in a region.
minchannel() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -format "%[fx:int(255*minima.${6:-r}+0.5)]" info:
}

# wait_screen NAME SECONDS CHECK...: takes screenshot NAME until the command CHECK, given the
# screenshot's path as its last argument, succeeds; prints that path. Fails after SECONDS.
wait_screen() {
  local name=$1 seconds=$2 end=$((SECONDS + $2)) s
  shift 2
  while ((SECONDS < end)); do
    s=$(shot "$name")
    if "$@" "$s"; then
      echo "$s"
      return 0
    fi
    sleep 0.2
  done
  fail "$name: the screen did not show what was awaited within $seconds s"
}

# wait_exit SECONDS: waits for the game to end; sets STATUS to its exit status (or "running").
# It must run in the test's own shell, never in $(...): a subshell cannot collect the status of
# a game that ends while it waits.
wait_exit() {
  local t
  STATUS=running
  for ((t = 0; t < $1 * 10; t++)); do
    if ! kill -0 "$GAMEPID" 2>/dev/null; then
      STATUS=0
      wait "$GAMEPID" || STATUS=$?
      GAMEPID=""
      return 0
    fi
    sleep 0.1
  done
}

# close_window: asks the game's window to close, as a window manager's close button does.
close_window() { "$BUILD/tests/kelvora_wmclose" "$WID" || fail "could not ask the window to close"; }

# stop_game: ends the running game and waits until it has gone.
stop_game() {
  [ -n "$GAMEPID" ] || return 0
  kill "$GAMEPID" 2>/dev/null || true
  wait "$GAMEPID" 2>/dev/null || true
  GAMEPID=""
}

# savefile [bg=ATTRS] [text=ATTRS] [debug=BOOL] [fullscreen=BOOL] [width=N] [height=N]
# [progress=N] [scale=N] [speech=BOOL] [keys=BOOL]: a save file byte for byte as the game writes
# it, on standard output.
# Colours are given as their XML attributes, e.g. bg='r="0" g="121" b="241" a="255"'; settings
# not given keep a fresh game's.
savefile() {
  local bg='r="0" g="0" b="0" a="255"' text='r="255" g="255" b="255" a="255"' debug=false
  local fullscreen=false width=800 height=600 progress=-1 scale=100 speech=false keys=true setting
  for setting in "$@"; do
    case $setting in
      bg=* | text=* | debug=* | fullscreen=* | width=* | height=* | progress=* | scale=* | speech=* | keys=*)
        local "$setting"
        ;;
      *) fail "savefile: unknown setting $setting" ;;
    esac
  done
  printf '<SaveData>\n    <bgcolor %s/>\n    <color %s/>\n    <debug value="%s"/>\n' \
    "$bg" "$text" "$debug"
  printf '    <fullscreen value="%s"/>\n    <windowsize X="%s" Y="%s"/>\n' \
    "$fullscreen" "$width" "$height"
  printf '    <progress p="%s"/>\n    <textscale value="%s"/>\n' "$progress" "$scale"
  printf '    <speech value="%s" keys="%s"/>\n</SaveData>\n' "$speech" "$keys"
}

# start_story: clicks STORY on the title screen (800 x 600 layout); the OS boots in that frame.
start_story() { mouse 400 270 click; }

# ---- speech ----

# start_speechd: a speech-dispatcher of the test's own, on its own socket and with its own
# configuration, whose one voice writes every text it is given as a line of $SPOKEN. Games
# started after it find it through SPEECHD_ADDRESS. The test fails when it does not come up.
# With KELVORA_LANG set, the voice also speaks that language and writes its texts as UTF-8 (the
# module would otherwise recode them to Latin-1).
start_speechd() {
  local conf="$WORK/speechd" modules=/usr/lib/speech-dispatcher-modules t voice=""
  [ -x "$modules/sd_generic" ] || fail "speech-dispatcher's generic module is missing (package speech-dispatcher)"
  mkdir -p "$conf/modules" "$conf/log"
  SPOKEN="$WORK/spoken.log"
  : >"$SPOKEN"
  cat >"$conf/speechd.conf" <<CONF
LogLevel 3
LogDir "$conf/log"
AudioOutputMethod "alsa"
AddModule "log" "sd_generic" "log.conf"
DefaultModule log
CONF
  # The module quotes the text itself; it never reaches a sound device.
  cat >"$conf/modules/log.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $SPOKEN"
AddVoice "en" "MALE1" "en"
CONF
  if [ -n "${KELVORA_LANG:-}" ]; then
    # The language as the game names it to the daemon: "de", but "pt-BR".
    voice=${KELVORA_LANG/pt_BR/pt-BR}
    voice=${voice%%_*}
    printf 'GenericLanguage "%s" "%s" "utf-8"\nAddVoice "%s" "MALE1" "%s"\n' \
      "$voice" "$voice" "$voice" "$voice" >>"$conf/modules/log.conf"
  fi
  HOME="$WORK/home" speech-dispatcher -s -t 0 -C "$conf" -S "$conf/sock" -m "$modules" \
    -P "$conf/pid" >"$conf/daemon.log" 2>&1 &
  SPEECHDPID=$!
  for ((t = 0; t < 300; t++)); do
    grep -q 'waiting for clients' "$conf/log/speech-dispatcher.log" 2>/dev/null && [ -S "$conf/sock" ] && break
    kill -0 "$SPEECHDPID" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -S "$conf/sock" ] || ! kill -0 "$SPEECHDPID" 2>/dev/null; then
    cat "$conf/daemon.log" "$conf/log/"*.log >&2 2>/dev/null || true
    fail "speech-dispatcher did not start"
  fi
  export SPEECHD_ADDRESS="unix_socket:$conf/sock"
}

# spokencount: how many texts the voice has said so far.
spokencount() { wc -l <"$SPOKEN"; }
# spokensince N: what the voice said after its first N texts, one text a line.
spokensince() { tail -n +"$(($1 + 1))" "$SPOKEN"; }
# said TEXT [N]: true once the voice has said TEXT, as a whole text (after its first N).
# stop_speechd: ends the test's speech-dispatcher and waits for it. The daemon can hang in its own
# shutdown after a TERM: after ten seconds it is killed outright.
stop_speechd() {
  [ -n "${SPEECHDPID:-}" ] || return 0
  kill "$SPEECHDPID" 2>/dev/null || true
  local t
  for ((t = 0; t < 100; t++)); do
    kill -0 "$SPEECHDPID" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$SPEECHDPID" 2>/dev/null || true
  wait "$SPEECHDPID" 2>/dev/null || true
  SPEECHDPID=""
}
said() { spokensince "${2:-0}" | grep -qxF -- "$1"; }
# wait_quiet N: waits until the voice has said something after its first N texts and then has
# said nothing more for 30 of the game's frames: whatever the game had to say is said.
wait_quiet() {
  local before now t
  for ((t = 0; t < 600; t++)); do
    before=$(spokencount)
    frames 30
    now=$(spokencount)
    [ "$now" -gt "$1" ] && [ "$now" = "$before" ] && return 0
  done
  fail "the game kept talking, or said nothing, after text $1"
}
