#!/usr/bin/python3
"""Writes the built-in fonts in assets/fonts/: subsets of the stand-in fonts from Debian's font
packages holding just the characters the program's fixed texts and numbers use, and just the
tables the program's FreeType and SDL2_ttf read.

Run by hand from the repository's root with Debian's Python and python3-fonttools:

    /usr/bin/python3 tools/fonts/subset.py            # rewrites assets/fonts/
    /usr/bin/python3 tools/fonts/subset.py OUTDIR     # writes into another folder

Every subset keeps all of printable ASCII (letters, digits, the minus sign): a player types any
letter, and a game shows any as a key; ASCII also holds every character FreeType's auto-hinter
measures the Latin blue zones and standard stem width from. The Japanese ones also keep every
non-ASCII character written in the screens' sources and the message box, and, for TrueType
outlines, the characters the auto-hinter measures the CJK blue zones and standard stem widths
from, so that a subset hints, and so draws, exactly like the full font.

Every face is drawn with light hinting, under which FreeType hints TrueType outlines with its
auto-hinter and never runs their own instructions: the TrueType subsets drop them (fpgm, prep,
cvt and each glyph's). CFF outlines are hinted by the CFF driver from their private hint values,
which the subsets keep. SDL2_ttf is built without a shaper, so no layout table is read: GSUB,
GPOS, GDEF and kern go, and with them the glyphs only a layout feature reaches. Text is never
laid out vertically, so the vertical metrics (vhea, vmtx, VORG) go too, and gasp, which only
FreeType's TrueType interpreter consults. What stays: the outlines (glyf and loca, or CFF), the
character map, the metrics (head, hhea, hmtx, maxp, OS/2, post) and the names. The same input
gives the same bytes.
"""

import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parents[2]

# What each name in the layouts stands for, the Debian package its stand-in comes from, the file,
# and the built-in file's name.
FONTS = [
    # Arial Black
    ("fonts-roboto-unhinted",
     "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf",
     "Roboto-Black.ttf", False),
    # Impact
    ("fonts-open-sans", "/usr/share/fonts/truetype/open-sans/OpenSans-CondBold.ttf",
     "OpenSans-CondBold.ttf", False),
    # HG正楷書体-PRO
    ("fonts-klee", "/usr/share/fonts/truetype/klee/KleeOne-SemiBold.ttf",
     "KleeOne-SemiBold.ttf", True),
    # ＤＦＰ特太ゴシック体
    ("fonts-mplus", "/usr/share/fonts/opentype/mplus/Mplus1-Black.otf", "Mplus1-Black.otf", True),
    # MS UI Gothic (the message box)
    ("fonts-mplus", "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf",
     "Mplus1-Regular.otf", True),
]

# FreeType's auto-hinter (afblue.dat): the CJK top and bottom blue-zone strings, and the standard
# characters whose stems give the default widths.
CJK_BLUES = ("他们你來們到和地对對就席我时時會来為能舰說说这這齊军同已愿既星是景民照现現理用置要軍"
             "那配里開雷露面顾个为人他以们你來個們到和大对對就我时時有来為要說说主些因它想意理生當看"
             "着置者自著裡过还进進過道還里面")
CJK_STANDARD = "田囗"

# Tables nothing reads, as above. fontTools drops the TrueType hinting tables itself once hinting
# is off.
UNREAD_TABLES = ["GSUB", "GPOS", "GDEF", "kern", "gasp", "vhea", "vmtx", "VORG"]

# Where the fixed texts live: every screen's layout and handlers, and the message box.
TEXT_SOURCES = ["screens", "host/sdl/MessageBox.cpp"]


def japanese_characters():
    found = set()
    for source in TEXT_SOURCES:
        path = ROOT / source
        files = sorted(path.rglob("*.cpp")) + sorted(path.rglob("*.h")) if path.is_dir() else [path]
        for file in files:
            found.update(c for c in file.read_text(encoding="utf-8") if ord(c) > 0x7F)
    return found


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets" / "fonts"
    out.mkdir(parents=True, exist_ok=True)
    ascii_text = set(chr(c) for c in range(0x20, 0x7F))
    japanese = japanese_characters()
    for package, source, name, is_japanese in FONTS:
        if not pathlib.Path(source).exists():
            sys.exit(f"{source} is missing: apt-get install {package}")
        font = TTFont(source, recalcBBoxes=False, recalcTimestamp=False)
        truetype = "glyf" in font
        wanted = set(ascii_text)
        if is_japanese:
            wanted |= japanese
            if truetype:
                wanted |= set(CJK_BLUES + CJK_STANDARD)
        options = subset.Options()
        options.hinting = not truetype
        options.drop_tables += UNREAD_TABLES
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.recalc_bounds = False
        options.recalc_timestamp = False
        options.prune_unicode_ranges = False
        options.glyph_names = False
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(ord(c) for c in wanted))
        subsetter.subset(font)
        target = out / name
        font.save(target, reorderTables=True)
        print(f"{name}: {len(font.getGlyphOrder())} glyphs, {target.stat().st_size} bytes")


if __name__ == "__main__":
    main()
