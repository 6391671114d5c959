#!/usr/bin/env bash
# Checks that every mouse event and every key of the tests goes through the
# test kit: the mouse (tests/support/mouse.h), which hands each event to the
# window system at a point so that it reaches the widget under that point,
# and the keyboard (tests/support/keyboard.h), which hands each key to the
# window that has the keys so that it reaches the widget holding the focus,
# as a real mouse's and keyboard's do. Fails naming the file and line of any
# other event of the kind checked:
#   mouse  QTest's mouse functions on a widget, a mouse, wheel or
#          context-menu event made by hand, a window system event injected
#          past the kit;
#   keys   QTest's key functions on a widget or window, a key or input
#          method event made by hand, a key injected past the kit.
#
# A test that must send a made event to one widget (a handler's own
# reading of an event no real mouse or keyboard can give) says why on that
# line or the line before it: "// not through the mouse kit: <why>",
# "// not through the keyboard kit: <why>".
#
# Each file is read whole, so a statement that wraps (a declaration broken
# after its type, a call after its name) is matched as one; the line named is
# the one the match starts on. The check cannot pass by failing to look: a
# file it cannot read, a pattern the matcher cannot take or a folder without
# tests/ fails the run (status 2; 1 names the events found, 0 finds none).
#
#   scripts/check-test-events.sh mouse|keys <source folder>
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 mouse|keys <source folder>" >&2; exit 2; }
kind="$1"
cd "$2"
[ -d tests ] || { echo "check-test-events: $2 has no tests/ folder to check" >&2; exit 2; }

# Perl's regular expressions, white space (line breaks included) as \s.
case "$kind" in
  mouse)
    kit=tests/support/mouse.cpp
    pattern='QTest::mouse(?:Click|DClick|Press|Release|Move|Event)\s*\('
    pattern+='|\bQ(?:Mouse|Wheel|ContextMenu)Event\s*[({]'
    pattern+='|\bQ(?:Mouse|Wheel|ContextMenu)Event\s+[A-Za-z_]\w*\s*[({]'
    pattern+='|make_(?:unique|shared)<\s*Q(?:Mouse|Wheel|ContextMenu)Event\s*>'
    pattern+='|qt_handle(?:Mouse|Wheel)Event|QWindowSystemInterface::handle(?:Mouse|Wheel)'
    marker='not through the mouse kit:'
    what="a mouse event past the test kit's mouse (tests/support/mouse.h)"
    ;;
  keys)
    kit=tests/support/keyboard.cpp
    pattern='QTest::(?:keyClicks?|keyPress|keyRelease|keyEvent|keySequence|sendKeyEvent|simulateEvent)\s*\('
    pattern+='|\bQ(?:Key|InputMethod)Event\s*[({]'
    pattern+='|\bQ(?:Key|InputMethod)Event\s+[A-Za-z_]\w*\s*[({;]'
    pattern+='|make_(?:unique|shared)<\s*Q(?:Key|InputMethod)Event\s*>'
    pattern+='|qt_handleKeyEvent|qt_sendShortcutOverrideEvent|QWindowSystemInterface::handle(?:Extended)?KeyEvent'
    marker='not through the keyboard kit:'
    what="a key past the test kit's keyboard (tests/support/keyboard.h)"
    ;;
  *) echo "check-test-events: the kind is mouse or keys, not \"$kind\"" >&2; exit 2 ;;
esac
# The check's own test gives it a pattern that cannot be read, to see it fail.
pattern="${CHECK_TEST_EVENTS_PATTERN:-$pattern}"

files=()
while IFS= read -r -d '' f; do
  [ "$f" = "$kit" ] || files+=("$f")
done < <(find tests -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "check-test-events: no test sources under $2/tests" >&2; exit 2; }

PATTERN="$pattern" MARKER="$marker" WHAT="$what" perl -e '
  use strict; use warnings;
  my $re = eval { qr/$ENV{PATTERN}/ };
  defined $re or do { print STDERR "check-test-events: the pattern cannot be read: $@"; exit 2 };
  my ($marker, $what) = ($ENV{MARKER}, $ENV{WHAT});
  my $failed = 0;
  for my $file (@ARGV) {
    open(my $in, "<", $file) or do { print STDERR "check-test-events: cannot read $file: $!\n"; exit 2 };
    local $/;
    my $text = <$in>;
    close($in);
    defined $text or do { print STDERR "check-test-events: cannot read $file\n"; exit 2 };
    my @lines = split(/\n/, $text, -1);
    while ($text =~ /$re/g) {
      my $start = $-[0];
      my $line = (substr($text, 0, $start) =~ tr/\n//) + 1;
      my $here = $lines[$line - 1];
      next if index($here, $marker) >= 0;
      next if $line > 1 && index($lines[$line - 2], $marker) >= 0;
      (my $shown = $here) =~ s/^\s+//;
      print "$file:$line: $what: $shown\n";
      $failed = 1;
    }
  }
  exit $failed;
' "${files[@]}"
