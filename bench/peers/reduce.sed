# The classic reduction as a sed script (GNU sed), links opening in a new window, to time the
# program against:   LC_ALL=C sed -f reduce.sed favorites.htm > page.htm
1,4d
s/\r$//
5s/.*/<!-- Reduced by Slimmark v0.5 -->\r\n<!-- https:\/\/slimmark.example.org\/ -->\r\n\r\n<TITLE>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8<\/TITLE>/
6s/.*/<H1>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8<\/H1>/
5,6b end
s/<[dD]\([lL]>\)/<U\1/
s/<\/[dD]\([lL]>\)/<\/U\1/
s/<[dD][tT]>/<LI>/
/FOLDED ADD_DATE/I{s/.FOLDED ADD_DATE[^>]*//I;b end}
s/.ADD_DATE[^>]*/ TARGET="Slimmk"/I
:end
s/$/\r/
$!b
p
s/.*/\r\n<HR>\r\n<FONT SIZE="2">\r\nReduced by <A HREF="https:\/\/slimmark.example.org\/">Slimmark v0.5<\/A>\r\n<BR>\r/p
e printf 'Last Modified: %s\r\n' "$(date '+%Y/%m/%d %H:%M:%S')"
s/.*/<\/FONT>\r/
