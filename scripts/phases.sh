# Sourced by scripts/test and .ci/run: `phase NAME` starts a phase and ends the
# one before it, printing how long that took; when the script exits, the last
# phase ends and every phase's time is listed, so each CI log shows the cost.
# Elapsed seconds by the wall clock; `times` at the end adds the processor time.
VN_PHASES=()
VN_PHASE_NAME=
VN_PHASE_START=$SECONDS
VN_PHASES_BEGIN=$SECONDS

phase_end() {
  [ -n "$VN_PHASE_NAME" ] || return 0
  local took=$((SECONDS - VN_PHASE_START))
  VN_PHASES+=("$(printf '%-16s %5d s' "$VN_PHASE_NAME" "$took")")
  echo "== phase $VN_PHASE_NAME: ${took} s"
  VN_PHASE_NAME=
}

phase() {
  phase_end
  VN_PHASE_NAME=$1
  VN_PHASE_START=$SECONDS
  echo "== phase $1"
}

phase_summary() {
  local status=$?
  phase_end
  echo "== phase times (${0##*/}, exit $status)"
  printf '   %s\n' "${VN_PHASES[@]}"
  printf '   %-16s %5d s\n' total $((SECONDS - VN_PHASES_BEGIN))
  echo "   processor time (user, system; shell, then its children):"
  # `times` reports the shell it runs in: not on the left of a pipe, which is a
  # subshell that has spent nothing.
  local spent
  spent=$(mktemp)
  times >"$spent"
  sed 's/^/   /' "$spent"
  rm -f "$spent"
}
trap phase_summary EXIT
