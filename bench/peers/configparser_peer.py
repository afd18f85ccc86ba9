"""Peer for compare.sh: Python's configparser reads the file and writes it back.

Usage: configparser_peer.py IN OUT
Interpolation and strict mode are off; keys keep their case; bytes pass through as Latin-1.
"""
import configparser
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: configparser_peer.py IN OUT", file=sys.stderr)
        return 2
    parser = configparser.ConfigParser(interpolation=None, strict=False, allow_no_value=True,
                                       delimiters=("=",), comment_prefixes=(";",))
    parser.optionxform = str
    with open(sys.argv[1], encoding="latin-1") as source:
        parser.read_file(source)
    with open(sys.argv[2], "w", encoding="latin-1", newline="\r\n") as target:
        parser.write(target, space_around_delimiters=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
