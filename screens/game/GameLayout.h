// The game screen's layout table, for GameScreen.cpp alone: every control in table order, front
// first.
#pragma once

#include "host/Layout.h"

namespace keystorm {

// clang-format off
inline constexpr ControlSpec kGameControls[] = {
    // Timers are not drawn; their order only breaks ties between ticks due together.
    TimerSpec{.name = "sc", .interval = 10, .enabled = true},
    TimerSpec{.name = "speed3", .interval = 450, .enabled = false},
    TimerSpec{.name = "speed2", .interval = 380, .enabled = false},
    TimerSpec{.name = "speed1", .interval = 400, .enabled = false},
    TimerSpec{.name = "Timer3", .interval = 10, .enabled = true},
    TimerSpec{.name = "Timer2", .interval = 10, .enabled = true},
    TimerSpec{.name = "Timer1", .interval = 10, .enabled = true},
    TimerSpec{.name = "go", .interval = 50, .enabled = false},
    TimerSpec{.name = "ready", .interval = 2000, .enabled = true},
    // Drawn front first: the pause notice covers lane 2, lane images cover the finish line.
    LabelSpec{.name = "PS", .text = "休憩中", .x = 4440, .y = 2400, .width = 1215, .height = 495, .color = rgb(0xFFFFFF), .font = {"HG正楷書体-PRO", 18, Charset::Japanese}, .visible = false},
    LabelSpec{.name = "Label2", .text = "PAUSE", .x = 4920, .y = 6000, .width = 1215, .height = 375, .color = rgb(0xFFFFC0), .font = {"Arial Black", 15.75}},
    ImageSpec{.name = "obj3", .x = 6720, .y = 3600, .width = 975, .height = 975},
    ImageSpec{.name = "obj2", .x = 6720, .y = 2160, .width = 975, .height = 975},
    ImageSpec{.name = "obj1", .x = 6720, .y = 720, .width = 975, .height = 975},
    LabelSpec{.name = "title", .text = "TYPING GAME!!!", .x = 3120, .y = 120, .width = 3015, .height = 375, .color = rgb(0xFFFFFF), .font = {"Arial Black", 15.75}},
    ImageSpec{.name = "Image1", .x = 1200, .y = 240, .width = 345, .height = 315, .picture = "finish.bmp"},
    LineSpec{.name = "Line17", .x1 = 8520, .y1 = 6480, .x2 = 0, .y2 = 6480, .color = rgb(0xFF80FF)},
    LineSpec{.name = "Line16", .x1 = 8880, .y1 = 240, .x2 = 8880, .y2 = 6720, .color = rgb(0x00FF00)},
    LabelSpec{.name = "Label5", .text = "END GAME", .x = 6360, .y = 6000, .width = 1935, .height = 375, .color = rgb(0xFFC0C0), .font = {"Arial Black", 15.75}},
    LineSpec{.name = "Line15", .x1 = 1320, .y1 = 600, .x2 = 1320, .y2 = 4680, .color = rgb(0xFFFFFF)},
    LineSpec{.name = "Line14", .x1 = 7680, .y1 = 5040, .x2 = 7680, .y2 = 5400, .color = rgb(0xFFFFFF)},
    LineSpec{.name = "Line13", .x1 = 5160, .y1 = 5040, .x2 = 7680, .y2 = 5040, .color = rgb(0xC0FFC0)},
    LineSpec{.name = "Line12", .x1 = 5160, .y1 = 5400, .x2 = 7680, .y2 = 5400, .color = rgb(0xFFE0C0)},
    LineSpec{.name = "Line11", .x1 = 5160, .y1 = 5040, .x2 = 5160, .y2 = 5400, .color = rgb(0xFFC0C0)},
    LineSpec{.name = "Line10", .x1 = 4560, .y1 = 5760, .x2 = 4560, .y2 = 6240, .color = rgb(0xFFC0FF)},
    LineSpec{.name = "Line9", .x1 = 480, .y1 = 6240, .x2 = 4560, .y2 = 6240, .color = rgb(0xC0C0FF)},
    LineSpec{.name = "Line8", .x1 = 480, .y1 = 5760, .x2 = 4560, .y2 = 5760, .color = rgb(0xFFC0C0)},
    LineSpec{.name = "Line7", .x1 = 480, .y1 = 5760, .x2 = 480, .y2 = 6240, .color = rgb(0xFFFFFF)},
    LabelSpec{.name = "level", .text = "1", .x = 6600, .y = 5040, .width = 975, .height = 495, .color = rgb(0xFFFFC0), .font = {"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese}, .align = Align::Right},
    LabelSpec{.name = "Label3", .text = "LEVEL", .x = 5160, .y = 4920, .width = 1455, .height = 495, .color = rgb(0xC0C0FF), .font = {"Arial Black", 20.25}},
    LabelSpec{.name = "score", .text = "100", .x = 2880, .y = 5640, .width = 1575, .height = 615, .color = rgb(0xFFC0C0), .font = {"Arial Black", 24}, .align = Align::Right},
    LabelSpec{.name = "Label1", .text = "SCORE", .x = 600, .y = 5640, .width = 1935, .height = 615, .color = rgb(0xFFFFFF), .font = {"Arial Black", 24}},
    LineSpec{.name = "Line6", .x1 = 0, .y1 = 4680, .x2 = 8520, .y2 = 4680, .color = rgb(0xC0FFFF)},
    LineSpec{.name = "Line5", .x1 = 0, .y1 = 3480, .x2 = 8520, .y2 = 3480, .color = rgb(0xFFE0C0)},
    LabelSpec{.name = "start", .text = "ready", .x = 4080, .y = 840, .width = 1335, .height = 615, .color = rgb(0xFFFFFF), .font = {"Arial Black", 20.25}},
    LineSpec{.name = "Line4", .x1 = 0, .y1 = 3240, .x2 = 8520, .y2 = 3240, .color = rgb(0xFFC0FF)},
    LineSpec{.name = "Line3", .x1 = 0, .y1 = 2040, .x2 = 8640, .y2 = 2040, .color = rgb(0xC0C0FF)},
    LineSpec{.name = "Line2", .x1 = 0, .y1 = 1800, .x2 = 8640, .y2 = 1800, .color = rgb(0xC0FFC0)},
    LineSpec{.name = "Line1", .x1 = 0, .y1 = 600, .x2 = 8640, .y2 = 600, .color = rgb(0xFFC0C0)},
    // The lanes' state, never shown.
    LabelSpec{.name = "ランダム3", .text = "0", .x = 5520, .y = 3240, .width = 255, .height = 255, .visible = false},
    LabelSpec{.name = "ランダム2", .text = "0", .x = 5640, .y = 1800, .width = 255, .height = 255, .visible = false},
    LabelSpec{.name = "ランダム", .text = "0", .x = 6120, .y = 240, .width = 255, .height = 255, .visible = false},
    // The key picture store: out of sight, beyond the right or bottom edge.
    ImageSpec{.name = "atype", .x = 120, .y = 6600, .width = 855, .height = 870, .picture = "keys/a.gif"},
    ImageSpec{.name = "btype", .x = 1080, .y = 6600, .width = 660, .height = 870, .picture = "keys/b.gif"},
    ImageSpec{.name = "ctype", .x = 1800, .y = 6600, .width = 645, .height = 870, .picture = "keys/c.gif"},
    ImageSpec{.name = "dtype", .x = 2520, .y = 6600, .width = 735, .height = 870, .picture = "keys/d.gif"},
    ImageSpec{.name = "etype", .x = 3360, .y = 6600, .width = 510, .height = 870, .picture = "keys/e.gif"},
    ImageSpec{.name = "ftype", .x = 3960, .y = 6600, .width = 510, .height = 870, .picture = "keys/f.gif"},
    ImageSpec{.name = "gtype", .x = 4560, .y = 6600, .width = 870, .height = 870, .picture = "keys/g.gif"},
    ImageSpec{.name = "htype", .x = 5520, .y = 6600, .width = 795, .height = 855, .picture = "keys/h.gif"},
    ImageSpec{.name = "itype", .x = 6360, .y = 6600, .width = 270, .height = 855, .picture = "keys/i.gif"},
    ImageSpec{.name = "jtype", .x = 6840, .y = 6600, .width = 525, .height = 855, .picture = "keys/j.gif"},
    ImageSpec{.name = "ktype", .x = 240, .y = 7800, .width = 765, .height = 855, .picture = "keys/k.gif"},
    ImageSpec{.name = "ltype", .x = 1200, .y = 7680, .width = 495, .height = 855, .picture = "keys/l.gif"},
    ImageSpec{.name = "mtype", .x = 1920, .y = 7680, .width = 1005, .height = 855, .picture = "keys/m.gif"},
    ImageSpec{.name = "ntype", .x = 3000, .y = 7680, .width = 840, .height = 855, .picture = "keys/n.gif"},
    ImageSpec{.name = "otype", .x = 3960, .y = 7680, .width = 930, .height = 900, .picture = "keys/o.gif"},
    ImageSpec{.name = "ptype", .x = 5040, .y = 7680, .width = 645, .height = 900, .picture = "keys/p.gif"},
    ImageSpec{.name = "qtype", .x = 5760, .y = 7680, .width = 945, .height = 900, .picture = "keys/q.gif"},
    ImageSpec{.name = "rtype", .x = 6720, .y = 7680, .width = 720, .height = 900, .picture = "keys/r.gif"},
    ImageSpec{.name = "stype", .x = 8880, .y = 1680, .width = 645, .height = 900, .picture = "keys/s.gif"},
    ImageSpec{.name = "ttype", .x = 9240, .y = 120, .width = 615, .height = 900, .picture = "keys/t.gif"},
    ImageSpec{.name = "utype", .x = 10200, .y = 120, .width = 780, .height = 900, .picture = "keys/u.gif"},
    ImageSpec{.name = "vtype", .x = 9480, .y = 5400, .width = 855, .height = 885, .picture = "keys/v.gif"},
    ImageSpec{.name = "wtype", .x = 9360, .y = 1200, .width = 1215, .height = 885, .picture = "keys/w.gif"},
    ImageSpec{.name = "xtype", .x = 9840, .y = 3600, .width = 855, .height = 885, .picture = "keys/x.gif"},
    ImageSpec{.name = "ytype", .x = 9480, .y = 2400, .width = 840, .height = 855, .picture = "keys/y.gif"},
    ImageSpec{.name = "ztype", .x = 10440, .y = 2520, .width = 780, .height = 885, .picture = "keys/z.gif"},
};
// clang-format on

}  // namespace keystorm
