// The three drill screens' layout tables, for DrillScreen.cpp alone. The holders lie below the
// client area: they are the screen's store of key pictures and are never seen.
#pragma once

#include "host/Layout.h"

namespace keystorm {

// clang-format off
inline constexpr ControlSpec kTopRowControls[] = {
    timer_row("Timer1", 10, Starts::Enabled),
    label_row("sc", "0", {4680, 2640, 1575, 495}, rgb(0xFFE0C0), {"Arial Black", 18}, Align::Right),
    label_row("Label1", "SCORE", {3240, 2640, 1455, 495}, rgb(0xFFFFFF), {"Arial Black", 18}),
    image_row("ttype", {4200, 5280, 615, 900}, "keys/t.gif"),
    image_row("rtype", {3360, 5280, 720, 900}, "keys/r.gif"),
    hidden_row("ran", "1", {1200, 1080, 255, 255}),
    image_row("obj1", {2400, 960, 1095, 975}),
    image_row("ptype", {3360, 6480, 645, 900}, "keys/p.gif"),
    image_row("itype", {4920, 4440, 270, 855}, "keys/i.gif"),
    image_row("otype", {4320, 4920, 930, 900}, "keys/o.gif"),
    image_row("ytype", {4920, 5280, 840, 855}, "keys/y.gif"),
    image_row("utype", {5760, 5280, 780, 900}, "keys/u.gif"),
    image_row("etype", {2640, 5280, 510, 870}, "keys/e.gif"),
    image_row("qtype", {120, 5280, 945, 900}, "keys/q.gif"),
    image_row("wtype", {1200, 5280, 1215, 885}, "keys/w.gif"),
    line_row("Line4", 3600, -1200, 3600, 2280, rgb(0xFFC0FF)),
    line_row("Line3", 2040, 480, 2040, 5040, rgb(0xC0C0FF)),
    line_row("Line2", 1080, 2040, 6960, 2040, rgb(0xC0FFC0)),
    line_row("Line1", 0, 720, 6120, 720, rgb(0xFFFFC0)),
};
// clang-format on

// clang-format off
inline constexpr ControlSpec kHomeRowControls[] = {
    timer_row("Timer1", 10, Starts::Enabled),
    image_row("ltype", {3120, 5400, 495, 855}, "keys/l.gif"),
    image_row("ktype", {1680, 5520, 765, 855}, "keys/k.gif"),
    image_row("jtype", {600, 5400, 525, 855}, "keys/j.gif"),
    image_row("htype", {5640, 4320, 795, 855}, "keys/h.gif"),
    image_row("gtype", {4440, 4320, 870, 870}, "keys/g.gif"),
    image_row("ftype", {3600, 4320, 510, 870}, "keys/f.gif"),
    image_row("dtype", {2520, 4320, 735, 870}, "keys/d.gif"),
    image_row("stype", {1560, 4320, 645, 900}, "keys/s.gif"),
    image_row("atype", {360, 4320, 855, 870}, "keys/a.gif"),
    image_row("obj1", {2760, 1080, 1095, 1095}),
    hidden_row("ran", "5", {720, 1320, 255, 255}),
    label_row("sc", "0", {5040, 3120, 1815, 615}, rgb(0xFFC0C0), {"Arial Black", 20.25}, Align::Right),
    label_row("Label1", "SCORE", {3480, 3120, 1575, 495}, rgb(0xFFFFFF), {"Arial Black", 20.25}),
    line_row("Line4", 4080, 2520, 4080, 0, rgb(0xC0FFFF)),
    line_row("Line3", 2280, 600, 2280, 3840, rgb(0xFFFFFF)),
    line_row("Line2", 1560, 2280, 7320, 2280, rgb(0xC0FFC0)),
    line_row("Line1", 0, 840, 6720, 840, rgb(0xFFE0C0)),
};
// clang-format on

// clang-format off
inline constexpr ControlSpec kBottomRowControls[] = {
    timer_row("Timer2", 1000, Starts::Enabled),
    timer_row("Timer1", 10, Starts::Enabled),
    label_row("tm", "0", {6480, 3120, 855, 495}, rgb(0xC0C0FF), {"Arial Black", 21.75}, Align::Right),
    image_row("mtype", {3720, 6240, 1005, 855}, "keys/m.gif"),
    image_row("ntype", {2400, 6480, 840, 855}, "keys/n.gif"),
    image_row("btype", {1320, 6360, 660, 870}, "keys/b.gif"),
    image_row("vtype", {5160, 5040, 855, 885}, "keys/v.gif"),
    image_row("ctype", {4200, 5160, 645, 870}, "keys/c.gif"),
    image_row("xtype", {2880, 5160, 855, 885}, "keys/x.gif"),
    image_row("ztype", {1680, 5160, 780, 885}, "keys/z.gif"),
    image_row("obj1", {3000, 960, 975, 975}),
    hidden_row("ran", "1", {1080, 1080, 255, 255}),
    label_row("Label1", "SCORE", {3120, 3120, 2055, 615}, rgb(0xFFFFFF), {"Arial Black", 20.25}),
    label_row("sc", "0", {4680, 3120, 1695, 615}, rgb(0xFFC0C0), {"Arial Black", 21.75}, Align::Right),
    line_row("Line4", 4200, 0, 4200, 2520, rgb(0x8080FF)),
    line_row("Line3", 2520, 360, 2520, 4080, rgb(0xFFC0C0)),
    line_row("Line2", 1680, 2160, 7440, 2160, rgb(0xFFFFC0)),
    line_row("Line1", 120, 720, 5280, 720, rgb(0xFFFFFF)),
};
// clang-format on

}  // namespace keystorm
