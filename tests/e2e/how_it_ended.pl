#!/usr/bin/perl
# how_it_ended.pl PROGRAM [ARGS...]: runs PROGRAM on this terminal, writes its process id to
# the file "pid" and how it ended, as a parent sees it, to "status": "exit N" or "signal N".
# Keys that the terminal turns into signals (Ctrl+C, Ctrl+\) reach the whole foreground group:
# this parent ignores them while it waits, and the program gets them as it was started.
use strict;
use warnings;
local $SIG{INT} = 'IGNORE';
local $SIG{QUIT} = 'IGNORE';
my $pid = fork();
die "fork: $!" unless defined $pid;
if ($pid == 0) {
    $SIG{INT} = 'DEFAULT';
    $SIG{QUIT} = 'DEFAULT';
    exec { $ARGV[0] } @ARGV or exit 127;
}
sub put {
    my ($name, $text) = @_;
    open(my $out, '>', "$name.new") or die "$name: $!";
    print $out "$text\n";
    close $out;
    rename("$name.new", $name) or die "$name: $!";
}
put('pid', $pid);
waitpid($pid, 0);
put('status', ($? & 127) ? 'signal ' . ($? & 127) : 'exit ' . ($? >> 8));
