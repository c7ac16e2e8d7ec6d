// The three drill screens' layout tables, for DrillScreen.cpp alone. The holders lie below the
// client area: they are the screen's store of key pictures and are never seen.
#pragma once

#include "host/Layout.h"

namespace keystorm {

// clang-format off
inline constexpr ControlSpec kTopRowControls[] = {
    TimerSpec{.name = "Timer1", .interval = 10, .enabled = true},
    LabelSpec{.name = "sc", .text = "0", .x = 4680, .y = 2640, .width = 1575, .height = 495, .color = rgb(0xFFE0C0), .font = FontSpec{"Arial Black", 18}, .align = Align::Right},
    LabelSpec{.name = "Label1", .text = "SCORE", .x = 3240, .y = 2640, .width = 1455, .height = 495, .color = rgb(0xFFFFFF), .font = FontSpec{"Arial Black", 18}},
    ImageSpec{.name = "ttype", .x = 4200, .y = 5280, .width = 615, .height = 900, .picture = "keys/t.gif"},
    ImageSpec{.name = "rtype", .x = 3360, .y = 5280, .width = 720, .height = 900, .picture = "keys/r.gif"},
    LabelSpec{.name = "ran", .text = "1", .x = 1200, .y = 1080, .width = 255, .height = 255, .visible = false},
    ImageSpec{.name = "obj1", .x = 2400, .y = 960, .width = 1095, .height = 975},
    ImageSpec{.name = "ptype", .x = 3360, .y = 6480, .width = 645, .height = 900, .picture = "keys/p.gif"},
    ImageSpec{.name = "itype", .x = 4920, .y = 4440, .width = 270, .height = 855, .picture = "keys/i.gif"},
    ImageSpec{.name = "otype", .x = 4320, .y = 4920, .width = 930, .height = 900, .picture = "keys/o.gif"},
    ImageSpec{.name = "ytype", .x = 4920, .y = 5280, .width = 840, .height = 855, .picture = "keys/y.gif"},
    ImageSpec{.name = "utype", .x = 5760, .y = 5280, .width = 780, .height = 900, .picture = "keys/u.gif"},
    ImageSpec{.name = "etype", .x = 2640, .y = 5280, .width = 510, .height = 870, .picture = "keys/e.gif"},
    ImageSpec{.name = "qtype", .x = 120, .y = 5280, .width = 945, .height = 900, .picture = "keys/q.gif"},
    ImageSpec{.name = "wtype", .x = 1200, .y = 5280, .width = 1215, .height = 885, .picture = "keys/w.gif"},
    LineSpec{.name = "Line4", .x1 = 3600, .y1 = -1200, .x2 = 3600, .y2 = 2280, .color = rgb(0xFFC0FF)},
    LineSpec{.name = "Line3", .x1 = 2040, .y1 = 480, .x2 = 2040, .y2 = 5040, .color = rgb(0xC0C0FF)},
    LineSpec{.name = "Line2", .x1 = 1080, .y1 = 2040, .x2 = 6960, .y2 = 2040, .color = rgb(0xC0FFC0)},
    LineSpec{.name = "Line1", .x1 = 0, .y1 = 720, .x2 = 6120, .y2 = 720, .color = rgb(0xFFFFC0)},
};
// clang-format on

// clang-format off
inline constexpr ControlSpec kHomeRowControls[] = {
    TimerSpec{.name = "Timer1", .interval = 10, .enabled = true},
    ImageSpec{.name = "ltype", .x = 3120, .y = 5400, .width = 495, .height = 855, .picture = "keys/l.gif"},
    ImageSpec{.name = "ktype", .x = 1680, .y = 5520, .width = 765, .height = 855, .picture = "keys/k.gif"},
    ImageSpec{.name = "jtype", .x = 600, .y = 5400, .width = 525, .height = 855, .picture = "keys/j.gif"},
    ImageSpec{.name = "htype", .x = 5640, .y = 4320, .width = 795, .height = 855, .picture = "keys/h.gif"},
    ImageSpec{.name = "gtype", .x = 4440, .y = 4320, .width = 870, .height = 870, .picture = "keys/g.gif"},
    ImageSpec{.name = "ftype", .x = 3600, .y = 4320, .width = 510, .height = 870, .picture = "keys/f.gif"},
    ImageSpec{.name = "dtype", .x = 2520, .y = 4320, .width = 735, .height = 870, .picture = "keys/d.gif"},
    ImageSpec{.name = "stype", .x = 1560, .y = 4320, .width = 645, .height = 900, .picture = "keys/s.gif"},
    ImageSpec{.name = "atype", .x = 360, .y = 4320, .width = 855, .height = 870, .picture = "keys/a.gif"},
    ImageSpec{.name = "obj1", .x = 2760, .y = 1080, .width = 1095, .height = 1095},
    LabelSpec{.name = "ran", .text = "5", .x = 720, .y = 1320, .width = 255, .height = 255, .visible = false},
    LabelSpec{.name = "sc", .text = "0", .x = 5040, .y = 3120, .width = 1815, .height = 615, .color = rgb(0xFFC0C0), .font = FontSpec{"Arial Black", 20.25}, .align = Align::Right},
    LabelSpec{.name = "Label1", .text = "SCORE", .x = 3480, .y = 3120, .width = 1575, .height = 495, .color = rgb(0xFFFFFF), .font = FontSpec{"Arial Black", 20.25}},
    LineSpec{.name = "Line4", .x1 = 4080, .y1 = 2520, .x2 = 4080, .y2 = 0, .color = rgb(0xC0FFFF)},
    LineSpec{.name = "Line3", .x1 = 2280, .y1 = 600, .x2 = 2280, .y2 = 3840, .color = rgb(0xFFFFFF)},
    LineSpec{.name = "Line2", .x1 = 1560, .y1 = 2280, .x2 = 7320, .y2 = 2280, .color = rgb(0xC0FFC0)},
    LineSpec{.name = "Line1", .x1 = 0, .y1 = 840, .x2 = 6720, .y2 = 840, .color = rgb(0xFFE0C0)},
};
// clang-format on

// clang-format off
inline constexpr ControlSpec kBottomRowControls[] = {
    TimerSpec{.name = "Timer2", .interval = 1000, .enabled = true},
    TimerSpec{.name = "Timer1", .interval = 10, .enabled = true},
    LabelSpec{.name = "tm", .text = "0", .x = 6480, .y = 3120, .width = 855, .height = 495, .color = rgb(0xC0C0FF), .font = FontSpec{"Arial Black", 21.75}, .align = Align::Right},
    ImageSpec{.name = "mtype", .x = 3720, .y = 6240, .width = 1005, .height = 855, .picture = "keys/m.gif"},
    ImageSpec{.name = "ntype", .x = 2400, .y = 6480, .width = 840, .height = 855, .picture = "keys/n.gif"},
    ImageSpec{.name = "btype", .x = 1320, .y = 6360, .width = 660, .height = 870, .picture = "keys/b.gif"},
    ImageSpec{.name = "vtype", .x = 5160, .y = 5040, .width = 855, .height = 885, .picture = "keys/v.gif"},
    ImageSpec{.name = "ctype", .x = 4200, .y = 5160, .width = 645, .height = 870, .picture = "keys/c.gif"},
    ImageSpec{.name = "xtype", .x = 2880, .y = 5160, .width = 855, .height = 885, .picture = "keys/x.gif"},
    ImageSpec{.name = "ztype", .x = 1680, .y = 5160, .width = 780, .height = 885, .picture = "keys/z.gif"},
    ImageSpec{.name = "obj1", .x = 3000, .y = 960, .width = 975, .height = 975},
    LabelSpec{.name = "ran", .text = "1", .x = 1080, .y = 1080, .width = 255, .height = 255, .visible = false},
    LabelSpec{.name = "Label1", .text = "SCORE", .x = 3120, .y = 3120, .width = 2055, .height = 615, .color = rgb(0xFFFFFF), .font = FontSpec{"Arial Black", 20.25}},
    LabelSpec{.name = "sc", .text = "0", .x = 4680, .y = 3120, .width = 1695, .height = 615, .color = rgb(0xFFC0C0), .font = FontSpec{"Arial Black", 21.75}, .align = Align::Right},
    LineSpec{.name = "Line4", .x1 = 4200, .y1 = 0, .x2 = 4200, .y2 = 2520, .color = rgb(0x8080FF)},
    LineSpec{.name = "Line3", .x1 = 2520, .y1 = 360, .x2 = 2520, .y2 = 4080, .color = rgb(0xFFC0C0)},
    LineSpec{.name = "Line2", .x1 = 1680, .y1 = 2160, .x2 = 7440, .y2 = 2160, .color = rgb(0xFFFFC0)},
    LineSpec{.name = "Line1", .x1 = 120, .y1 = 720, .x2 = 5280, .y2 = 720, .color = rgb(0xFFFFFF)},
};
// clang-format on

}  // namespace keystorm
