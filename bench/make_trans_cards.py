#!/usr/bin/env python3
"""Writes a card file of real vocabulary for the load and save benchmarks.

One card per entry of the German-English dictionary of the Debian package
trans-de-en: the German alternatives (split at " | ") become the question
lines, the English ones the answer lines. Each card gets 0 to 20 answers of
the time method. The file has the layout the program writes (Windows-1252,
CR LF), so saving it again gives the same bytes.

usage: make_trans_cards.py CARDS OUT [DICTIONARY]
"""

import sys

DICTIONARY = "/usr/share/trans/de-en"
START = 1_650_000_000  # seconds


def tag(name, value):
    return "<%s>\r\n%s\r\n</%s>\r\n" % (name, value, name)


def layout():
    members = [("zoom", "1"), ("aussensplit", "400"), ("hoehe", "600"), ("weite", "400"),
               ("originX", "0"), ("originY", "0"), ("innensplit", "200"), ("posX", "0"),
               ("posY", "0")]
    return "".join(tag(n, v) for n, v in members)


def answer(seconds, known):
    return tag("zeit", str(seconds)) + tag("gewusst", "100" if known else "0")


def card(number, german, english):
    out = ["<karte>\r\n"]
    for member in ("bildVorne", "bildHinten", "metaVorne", "metaHinten", "soundVorne",
                   "soundHinten", "textVorne", "textHinten"):
        out.append(tag(member, ""))
    out.append(tag("name", str(number)))
    out.append(tag("ueberschrift", german[0].split(";")[0].strip()))
    for flag in ("schnell", "latex", "latexHinten", "PruefeEingabe"):
        out.append(tag(flag, "0"))
    out += [tag("frage", g) for g in german]
    out += [tag("feld", e) for e in english]
    out.append("<layoutVorne>\r\n" + layout() + "\r\n</layoutVorne>\r\n")
    out.append("<layoutHinten>\r\n" + layout() + "\r\n</layoutHinten>\r\n")
    out.append(tag("kartePlugin", ""))
    out.append(tag("karteParam", ""))
    t = START + number * 60
    for a in range((number * 7919) % 21):
        t += (a + 1) * 3600
        out.append("<abfrage>\r\n" + answer(t, (number + a) % 7 != 3) + "\r\n</abfrage>\r\n")
    out.append("</karte>\r\n")
    return "".join(out)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    cards = int(sys.argv[1])
    source = sys.argv[3] if len(sys.argv) > 3 else DICTIONARY
    parts = []
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#") or " :: " not in line:
                continue
            german, english = line.split(" :: ", 1)
            number = len(parts) + 1
            parts.append(card(number, german.split(" | "), english.split(" | ")))
            if len(parts) == cards:
                break
    parts.append("<maxNumber>\r\n%d</maxNumber><karteiZufall>0</karteiZufall>\r\n" % len(parts))
    with open(sys.argv[2], "wb") as out:
        out.write("".join(parts).encode("cp1252", errors="replace"))


if __name__ == "__main__":
    main()
