#!/usr/bin/env bash
# Checks that every mouse event of the tests goes through the test kit's
# mouse (tests/support/mouse.h), which hands it to the window system at a
# point so that it reaches the widget under that point, as a real mouse's
# does. Fails naming the file and line of any other: QTest's mouse functions
# on a widget, a mouse, wheel or context-menu event made by hand, a window
# system event injected past the kit.
#
# A test that must send a made event to one widget (a handler's own
# reading of an event no real mouse can give) says why on that line or the
# line before it: "// not through the mouse kit: <why>".
#
#   scripts/check-test-mouse.sh <source folder>
set -euo pipefail
ROOT="$1"
cd "$ROOT"

pattern='QTest::mouse(Click|DClick|Press|Release|Move|Event)[[:space:]]*\('
pattern+='|\bQ(Mouse|Wheel|ContextMenu)Event[[:space:]]*[({]'
pattern+='|\bQ(Mouse|Wheel|ContextMenu)Event[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*[({]'
pattern+='|make_(unique|shared)<Q(Mouse|Wheel|ContextMenu)Event>'
pattern+='|qt_handle(Mouse|Wheel)Event|QWindowSystemInterface::handle(Mouse|Wheel)'
marker='not through the mouse kit:'

failed=0
while IFS=: read -r file line text; do
  [ "$file" = "tests/support/mouse.cpp" ] && continue
  if [[ "$text" == *"$marker"* ]]; then
    continue
  fi
  if [ "$line" -gt 1 ] && sed -n "$((line - 1))p" "$file" | grep -qF "$marker"; then
    continue
  fi
  echo "$file:$line: a mouse event past the test kit's mouse (tests/support/mouse.h): ${text#"${text%%[![:space:]]*}"}"
  failed=1
done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" tests || true)
exit "$failed"
