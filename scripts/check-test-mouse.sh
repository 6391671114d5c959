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
# Each file is read whole, so a statement that wraps (a declaration broken
# after its type, a call after its name) is matched as one; the line named is
# the one the match starts on. The check cannot pass by failing to look: a
# file it cannot read, a pattern the matcher cannot take or a folder without
# tests/ fails the run (status 2; 1 names the events found, 0 finds none).
#
#   scripts/check-test-mouse.sh <source folder>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <source folder>" >&2; exit 2; }
cd "$1"
[ -d tests ] || { echo "check-test-mouse: $1 has no tests/ folder to check" >&2; exit 2; }

# Perl's regular expressions, white space (line breaks included) as \s.
pattern='QTest::mouse(?:Click|DClick|Press|Release|Move|Event)\s*\('
pattern+='|\bQ(?:Mouse|Wheel|ContextMenu)Event\s*[({]'
pattern+='|\bQ(?:Mouse|Wheel|ContextMenu)Event\s+[A-Za-z_]\w*\s*[({]'
pattern+='|make_(?:unique|shared)<\s*Q(?:Mouse|Wheel|ContextMenu)Event\s*>'
pattern+='|qt_handle(?:Mouse|Wheel)Event|QWindowSystemInterface::handle(?:Mouse|Wheel)'
marker='not through the mouse kit:'
# The check's own test gives it a pattern that cannot be read, to see it fail.
pattern="${CHECK_TEST_MOUSE_PATTERN:-$pattern}"

files=()
while IFS= read -r -d '' f; do
  [ "$f" = "tests/support/mouse.cpp" ] || files+=("$f")
done < <(find tests -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "check-test-mouse: no test sources under $1/tests" >&2; exit 2; }

PATTERN="$pattern" MARKER="$marker" perl -e '
  use strict; use warnings;
  my $re = eval { qr/$ENV{PATTERN}/ };
  defined $re or do { print STDERR "check-test-mouse: the pattern cannot be read: $@"; exit 2 };
  my $marker = $ENV{MARKER};
  my $failed = 0;
  for my $file (@ARGV) {
    open(my $in, "<", $file) or do { print STDERR "check-test-mouse: cannot read $file: $!\n"; exit 2 };
    local $/;
    my $text = <$in>;
    close($in);
    defined $text or do { print STDERR "check-test-mouse: cannot read $file\n"; exit 2 };
    my @lines = split(/\n/, $text, -1);
    while ($text =~ /$re/g) {
      my $start = $-[0];
      my $line = (substr($text, 0, $start) =~ tr/\n//) + 1;
      my $here = $lines[$line - 1];
      next if index($here, $marker) >= 0;
      next if $line > 1 && index($lines[$line - 2], $marker) >= 0;
      (my $shown = $here) =~ s/^\s+//;
      print "$file:$line: a mouse event past the test kit\x27s mouse (tests/support/mouse.h): $shown\n";
      $failed = 1;
    }
  }
  exit $failed;
' "${files[@]}"
