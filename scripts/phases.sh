# Sourced by scripts/test and .ci/run: `phase NAME` starts a phase and ends the
# one before it, printing how long that took on the clock and in processor
# time (user and system of every process the phase ran and waited for); when
# the script exits, the last phase ends and every phase's times are listed, so
# each CI log shows the cost and what it was spent on.
VN_PHASES=()
VN_PHASE_NAME=
VN_PHASE_START=$SECONDS
VN_PHASES_BEGIN=$SECONDS
VN_CLOCK_TICKS=$(getconf CLK_TCK 2>/dev/null || echo 100)

# The processor time, in clock ticks, of this shell and of the children it
# has waited for (/proc/PID/stat fields 14 to 17): a phase's own is what it
# adds, since every phase waits for what it started.
phase_ticks() {
  local stat
  read -r stat </proc/$$/stat 2>/dev/null || { echo 0; return; }
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo $(( ${12} + ${13} + ${14} + ${15} ))
}
VN_PHASE_TICKS=$(phase_ticks)
VN_PHASES_TICKS=$VN_PHASE_TICKS

phase_seconds() { # ticks -> seconds
  echo $(( ($1 + VN_CLOCK_TICKS / 2) / VN_CLOCK_TICKS ))
}

phase_end() {
  [ -n "$VN_PHASE_NAME" ] || return 0
  local took=$((SECONDS - VN_PHASE_START))
  local cpu
  cpu=$(phase_seconds $(( $(phase_ticks) - VN_PHASE_TICKS )))
  VN_PHASES+=("$(printf '%-28s %6d s %8d s' "$VN_PHASE_NAME" "$took" "$cpu")")
  echo "== phase $VN_PHASE_NAME: ${took} s on the clock, ${cpu} s of processor time"
  VN_PHASE_NAME=
}

phase() {
  phase_end
  VN_PHASE_NAME=$1
  VN_PHASE_START=$SECONDS
  VN_PHASE_TICKS=$(phase_ticks)
  echo "== phase $1"
}

phase_summary() {
  local status=$?
  phase_end
  echo "== phase times (${0##*/}, exit $status)"
  printf '   %-28s %8s %10s\n' phase clock processor
  printf '   %s\n' "${VN_PHASES[@]}"
  printf '   %-28s %6d s %8d s\n' total $((SECONDS - VN_PHASES_BEGIN)) \
    "$(phase_seconds $(( $(phase_ticks) - VN_PHASES_TICKS )))"
  echo "   load average at the end: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)"
}
trap phase_summary EXIT
