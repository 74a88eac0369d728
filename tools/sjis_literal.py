#!/usr/bin/env python3
"""Prints a C++ string literal holding the Shift-JIS (code page 932) bytes of a text.

The program keeps its Japanese texts as bytes, never as source-encoded characters,
so that no compiler setting can change what ends up in the binary.  Usage:
    tools/sjis_literal.py 'お気に入り'
"""
import sys

HEX = set("0123456789abcdefABCDEF")


def literal(text: str) -> str:
    out, prev_hex = ['"'], False
    for b in text.encode("cp932"):
        ch = chr(b)
        if b >= 0x80:
            out.append("\\x%02X" % b)
            prev_hex = True
            continue
        if prev_hex and ch in HEX:
            # A hex digit right behind a hex escape would join it: escape it too.
            out.append("\\x%02X" % b)
            continue
        prev_hex = False
        out.append({"\\": "\\\\", '"': '\\"', "\r": "\\r", "\n": "\\n"}.get(ch, ch))
    out.append('"')
    return "".join(out)


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(literal(arg))
