# Shared by the scripts that drive platform_demo and the programs under an
# X server: the skip when there is none, failure counting, waiting for
# logged lines or for the program to wait for input, and the mapping from
# editing-screen pixels to window positions. Source it after setting `log`
# (the demo's standard output) and, once the window is there, `wid` (and
# `pid` for settle).

if [ -z "${DISPLAY:-}" ]; then
  echo "SKIPPED: DISPLAY is not set; run this test under an X server (xvfb-run -a ctest)."
  exit 77
fi
if ! command -v xdotool >/dev/null; then
  echo "SKIPPED: xdotool is not installed."
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits (up to 10 s) for a line that matches exactly, after the line the
# previous expect matched (or after the mark): old lines never count.
seen=0
marked=0
expect() {
  local n
  for _ in $(seq 200); do
    n=$(tail -n +"$((seen + 1))" "$log" | grep -nxF -m 1 -- "$1" | cut -d: -f1)
    if [ -n "$n" ]; then
      seen=$((seen + n))
      return 0
    fi
    sleep 0.05
  done
  fail "expected the line '$1'"
  return 1
}
# From here on: the lines logged since.
mark() {
  marked=$(wc -l <"$log")
  seen=$marked
}
since_mark() { tail -n +"$((marked + 1))" "$log"; }

# The picture: 4:3, centred, as large as the window allows.
picture() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  if [ $((WIDTH * 3)) -ge $((HEIGHT * 4)) ]; then
    rh=$HEIGHT; rw=$((HEIGHT * 4 / 3))
  else
    rw=$WIDTH; rh=$((WIDTH * 3 / 4))
  fi
  rx=$(((WIDTH - rw) / 2)); ry=$(((HEIGHT - rh) / 2))
}
# Window position inside an editing-screen pixel (its first whole window
# pixel; pictures at least 640 x 350 large have one for every pixel).
wx() { echo $((rx + ($1 * rw + 639) / 640)); }
wy() { echo $((ry + ($1 * rh + 349) / 350)); }

# Gives window $1 the size $2 x $3 and waits until it has it.
resize_window() {
  xdotool windowsize "$1" "$2" "$3"
  for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ] && return 0
    sleep 0.1
  done
  fail "window $1 did not take the size $2 x $3"
  return 1
}

# Prints the program's output and error output and the verdict; the exit
# code of the script.
report() {
  if [ "$failures" -gt 0 ]; then
    echo "--- program output"
    cat "$log"
    echo "--- standard error"
    cat "$err"
    echo "$failures check(s) failed"
    return 1
  fi
  echo "$1"
  return 0
}

# Until the program `pid` waits for input: asleep, its processor time
# unchanged over 0.2 s, twice in a row (at most 15 s). Fixed pauses alone
# lose keys on a busy machine: a window that opens after the next key was
# sent drops it, as a box does with keys typed ahead.
settle() {
  local last now state calm=0
  last=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null) || return 0
  for _ in $(seq 75); do
    sleep 0.2
    now=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null) || return 0
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || return 0
    if [ "$now" = "$last" ] && [ "$state" = S ]; then
      calm=$((calm + 1))
      [ "$calm" -ge 2 ] && return 0
    else
      calm=0
    fi
    last=$now
  done
}
