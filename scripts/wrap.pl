#!/usr/bin/perl
# Wraps each line of its input at 96 columns: between words, and between Chinese or Japanese
# characters (two columns each), never before the punctuation that closes a phrase nor after
# one that opens it.
use strict;
use warnings;
my $width = 96;
my $open = qr/[\x{300C}\x{300E}\x{FF08}\x{3010}\x{3008}\x{300A}\x{201C}]/;
my $close = qr/[\x{3001}\x{3002}\x{FF0C}\x{FF0E}\x{FF09}\x{300D}\x{300F}\x{FF1A}\x{FF1B}\x{FF01}\x{FF1F}\x{3011}\x{201D}]/;
while (my $text = <STDIN>) {
  chomp $text;
  my @units;
  while ($text =~ /\G([\p{EA=W}\p{EA=F}]|[^\s\p{EA=W}\p{EA=F}]+|\s+)/g) {
    my $u = $1;
    if (@units && ($u =~ /^$close$/ || $u =~ /^\s+$/ || $units[-1] =~ /^$open+$/)) {
      $units[-1] .= $u;
      next;
    }
    push @units, $u;
  }
  my ($line, $cols) = ('', 0);
  for my $u (@units) {
    (my $bare = $u) =~ s/\s+$//;
    my $w = 0;
    $w += /[\p{EA=W}\p{EA=F}]/ ? 2 : 1 for split //, $bare;
    if ($cols > 0 && $cols + $w > $width) {
      $line =~ s/\s+$//;
      print "$line\n";
      ($line, $cols) = ('', 0);
    }
    $line .= $u;
    $cols += $w + (length($u) - length($bare));
  }
  $line =~ s/\s+$//;
  print "$line\n";
}
