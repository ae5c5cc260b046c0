#!/usr/bin/perl
# blocks_from_colours.pl: reads `tmux capture-pane -e -p` output and writes it as plain text,
# each blank on a bright yellow background (a card's block drawn as a blank on its colour)
# written as the full block, so that the screen compares with the board's text whichever way
# the terminal was given the blocks.
use strict;
use warnings;
use utf8;
binmode(STDIN, ':encoding(UTF-8)');
binmode(STDOUT, ':encoding(UTF-8)');
my $background = '';
while (my $line = <STDIN>) {
    chomp $line;
    my $out = '';
    while ($line =~ /\G(?:\e\[([0-9;]*)m|(.))/gcs) {
        if (defined $1) {
            my @codes = split /;/, ($1 eq '' ? '0' : $1);
            while (@codes) {
                my $code = shift @codes;
                if ($code == 0 || $code == 49) {
                    $background = '';
                } elsif (($code >= 40 && $code <= 47) || ($code >= 100 && $code <= 107)) {
                    $background = $code;
                } elsif ($code == 48 && @codes && $codes[0] == 5) {
                    $background = "5;$codes[1]";
                    splice @codes, 0, 2;
                } elsif ($code == 48 && @codes && $codes[0] == 2) {
                    $background = "2;$codes[1];$codes[2];$codes[3]";
                    splice @codes, 0, 4;
                } elsif ($code == 38 && @codes) {
                    splice @codes, 0, $codes[0] == 5 ? 2 : 4;
                }
            }
        } else {
            my $bright_yellow = $background eq '103' || $background eq '5;11';
            $out .= $2 eq ' ' && $bright_yellow ? "\x{2588}" : $2;
        }
    }
    $out =~ s/ +$//;
    print "$out\n";
}
