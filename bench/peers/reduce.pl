#!/usr/bin/perl
# The classic reduction as a Perl filter, to time the program against:
#   perl reduce.pl [--same-window] favorites.htm > page.htm
use strict; use warnings; use POSIX qw(strftime);
my $target = (@ARGV && $ARGV[0] eq '--same-window' && shift) ? '' : ' TARGET="Slimmk"';
my ($version, $home) = ('0.5', 'https://slimmark.example.org/');
my $favorites = "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8";  # お気に入り in Shift-JIS
binmode STDOUT; $\ = "\r\n";
print "<!-- Reduced by Slimmark v$version -->\r\n<!-- $home -->\r\n";
while (<>) {
  s/\r?\n\z//;
  if ($. <= 6) { print "<TITLE>$favorites</TITLE>" if $. == 5; print "<H1>$favorites</H1>" if $. == 6; next }
  s/<d(l>)/<U$1/i; s{</d(l>)}{</U$1}i; s/<dt>/<LI>/i;
  s/.ADD_DATE[^>]*/$target/i unless s/.FOLDED ADD_DATE[^>]*//i;
  print;
}
print "\r\n<HR>\r\n<FONT SIZE=\"2\">\r\nReduced by <A HREF=\"$home\">Slimmark v$version</A>\r\n<BR>";
print strftime('Last Modified: %Y/%m/%d %H:%M:%S', localtime), "\r\n</FONT>";
