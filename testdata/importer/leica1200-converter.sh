#!/bin/sh
# Stands in for the Leica 1200 converter in tests: "/l FILE" copies listing.txt
# (beside the Leica1200 folder) to FILE; "/j SURVEY ... /o FILE" writes a small
# Geodimeter job for the survey (nothing for a survey named BAD). Every call's
# arguments are appended to calls.txt beside the Leica1200 folder.
here="$(dirname "$0")/.."
echo "$@" >> "$here/calls.txt"
while [ $# -gt 0 ]; do
  case "$1" in
    /l) cp "$here/listing.txt" "$2"; shift ;;
    /j) survey="$2"; shift ;;
    /o) [ "$survey" = BAD ] || printf '2=ST%s\r\n5=%s1\r\n' "$survey" "$survey" > "$2"; shift ;;
  esac
  shift
done
