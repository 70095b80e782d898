#!/usr/bin/env bash
# The real game in a window (run under xvfb-run) played by the autopilot: start-up, the menu, a
# match, its result board and the menu again. A screenshot of the screen is taken at each stage and
# must show a picture (not one flat colour), each stage's picture differing from the one before.
# usage: WindowMatchFlow.sh GAME WORK MODE SEED
set -uo pipefail
game=$1 work=$2 mode=$3 seed=$4
rm -rf "$work" && mkdir -p "$work"
log="$work/log.txt"
"$game" --autoplay --scene 0 --seed "$seed" --mode "$mode" --data-dir "$work/data" > "$work/out.txt" 2> "$log" &
pid=$!
trap 'kill "$pid" 2> /dev/null; wait "$pid" 2> /dev/null' EXIT

fail() { echo "FAIL: $*"; echo "--- log tail"; tail -20 "$log"; exit 1; }

# Waits until the log holds `pattern` at least `count` times (or the game is gone, or the limit).
wait_for() {
  local pattern=$1 count=$2 limit=$((${3} * 10)) waited=0
  # Polled ten times a second: the result board stays up only until the autopilot's first tap.
  while [ "$(grep -c -- "$pattern" "$log" 2> /dev/null)" -lt "$count" ]; do
    kill -0 "$pid" 2> /dev/null || fail "the game exited before '$pattern'"
    [ "$waited" -ge "$limit" ] && fail "no '$pattern' after $3 s"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# A stage's first frame may take seconds on a loaded machine (shaders compiled in software), so the
# screen is taken again until it shows a picture, for up to 60 s.
shot() {
  sleep "$2"  # lets the stage draw a few frames (the result board goes at the autopilot's first tap)
  local spread tries=0
  while :; do
    import -window root "$work/$1.png" 2> /dev/null || fail "cannot take the $1 screenshot"
    spread=$(identify -format '%[fx:standard_deviation]' "$work/$1.png")
    awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' && break
    tries=$((tries + 1))
    [ "$tries" -ge 120 ] && fail "the $1 screenshot is one flat colour ($spread)"
    sleep 0.5
  done
  echo "$1: $work/$1.png (spread $spread)"
}

differs() {
  local d
  d=$(compare -metric RMSE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  awk -v d="${d:-0}" 'BEGIN { exit !(d > 0.02) }' || fail "the $2 screenshot looks like the $1 one ($d)"
}

if [ "$mode" = 1 ]; then arena="scene loaded: 3 Arena"; else arena="scene loaded: 2 Island"; fi
wait_for "scene loaded: 0 Startup" 1 60;  shot startup 1
wait_for "scene loaded: 1 Menu" 1 60;     shot menu 1
differs startup menu
wait_for "$arena" 1 60;                   shot match 4
differs menu match
wait_for "match ended:" 1 900;            shot result 0
wait_for "autopilot: taps LobbyButton" 1 120
wait_for "scene loaded: 1 Menu" 2 60;     shot menu-again 2
differs result menu-again
grep -q "match ended: \(tdm-\)\?\(victory\|defeat\)" "$log" || fail "no victory or defeat in the log"
echo "window flow: $(grep -o 'match ended: .*' "$log")"
