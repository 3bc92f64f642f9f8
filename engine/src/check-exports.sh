#!/usr/bin/env bash
# Fails when the shared engine library exports anything but the public interface of
# include/trovik/ITrovik.h.
set -euo pipefail
library=$1
public='^(TrovikCreateObject$|trovik::(CreateTrovik|ITrovik|_ITrovikEvents|Error|DispatchError)\b|(typeinfo|typeinfo name|vtable) for trovik::(ITrovik|_ITrovikEvents|Error|DispatchError)$)'
exported=$(nm -D --defined-only -C "$library" | awk '$2 != "A" { $1 = ""; $2 = ""; sub(/^  /, ""); sub(/@.*$/, ""); print }')
if [ -z "$exported" ]; then
    echo "$library exports nothing"
    exit 1
fi
strays=$(grep -Ev "$public" <<<"$exported" || true)
if [ -n "$strays" ]; then
    echo "$library exports more than the public interface:"
    echo "$strays"
    exit 1
fi
grep -q 'trovik::CreateTrovik()' <<<"$exported" || { echo "CreateTrovik is not exported"; exit 1; }
grep -qx 'TrovikCreateObject' <<<"$exported" || { echo "TrovikCreateObject is not exported"; exit 1; }
echo "$library exports only the public interface ($(wc -l <<<"$exported") symbols)."
