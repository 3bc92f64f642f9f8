#!/usr/bin/env bash
# Checks a manual page: man renders it without a warning and, given the program, the page
# and the program's --help name the same options and the same forms of the command.
# Usage: check-page.sh PAGE [PROGRAM]
set -euo pipefail
page=$1
program=${2:-}

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "$page: man warns:"
    echo "$warnings"
    exit 1
fi
[ -n "$program" ] || exit 0

# Wide lines, so that no option is broken across two.
text=$(MANWIDTH=400 man -l "$page")
help=$("$program" --help)
name=$(basename "$program")

options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
# The second word of each usage line, e.g. "route" of "trovik route [FILE] FROM TO".
forms() { grep -oE "^ *(usage: *)?$name [^ ]+" | sed -E "s/^ *(usage: *)?//" | sort -u; }

status=0
missing=$(comm -3 <(options <<<"$help") <(options <<<"$text"))
if [ -n "$missing" ]; then
    echo "options in only one of --help (left) and $page (right):"
    echo "$missing"
    status=1
fi
while read -r form; do
    if ! grep -qF -- "$form" <<<"$text"; then
        echo "$page does not show \"$form\" of --help"
        status=1
    fi
done < <(forms <<<"$help")
exit $status
