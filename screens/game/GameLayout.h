// The game screen's layout table, for GameScreen.cpp alone: every control in table order, front
// first.
#pragma once

#include "host/Layout.h"

namespace keystorm {

// Font of the pause notice "PS", its only user in this table. That label is hidden at load and
// drawn in front of the other controls; pause() shows it over lane 2 when "PAUSE" is clicked, and
// resume() hides it when it is clicked itself. Its text "休憩中" is Japanese, and this spec carries
// the Japanese charset, while the Latin labels use plain specs with only a face and a size.
inline constexpr FontSpec kPauseFont{"HG正楷書体-PRO", 18, Charset::Japanese};
// Font of the "level" label, which starts at "1". GameScreen::check_level rewrites it with the
// names of its level table, from "2" up to "MAX" and "鉄人". The last of these is Japanese, and this
// spec carries the Japanese charset. The label is right-aligned in a 975-twip box beside "LEVEL",
// so a longer name grows to the left, towards that caption.
inline constexpr FontSpec kLevelFont{"ＤＦＰ特太ゴシック体", 20.25, Charset::Japanese};

// clang-format off
inline constexpr ControlSpec kGameControls[] = {
    // Timers are not drawn; their order only breaks ties between ticks due together.
    timer_row("sc", 10, Starts::Enabled),
    timer_row("speed3", 450, Starts::Disabled),
    timer_row("speed2", 380, Starts::Disabled),
    timer_row("speed1", 400, Starts::Disabled),
    timer_row("Timer3", 10, Starts::Enabled),
    timer_row("Timer2", 10, Starts::Enabled),
    timer_row("Timer1", 10, Starts::Enabled),
    timer_row("go", 50, Starts::Disabled),
    timer_row("ready", 2000, Starts::Enabled),
    // Drawn front first: the pause notice covers lane 2, lane images cover the finish line.
    label_row("PS", "休憩中", {4440, 2400, 1215, 495}, rgb(0xFFFFFF), kPauseFont, Align::Left, Visibility::Hidden),
    label_row("Label2", "PAUSE", {4920, 6000, 1215, 375}, rgb(0xFFFFC0), {"Arial Black", 15.75}),
    image_row("obj3", {6720, 3600, 975, 975}),
    image_row("obj2", {6720, 2160, 975, 975}),
    image_row("obj1", {6720, 720, 975, 975}),
    label_row("title", "TYPING GAME!!!", {3120, 120, 3015, 375}, rgb(0xFFFFFF), {"Arial Black", 15.75}),
    image_row("Image1", {1200, 240, 345, 315}, "finish.bmp"),
    line_row("Line17", 8520, 6480, 0, 6480, rgb(0xFF80FF)),
    line_row("Line16", 8880, 240, 8880, 6720, rgb(0x00FF00)),
    label_row("Label5", "END GAME", {6360, 6000, 1935, 375}, rgb(0xFFC0C0), {"Arial Black", 15.75}),
    line_row("Line15", 1320, 600, 1320, 4680, rgb(0xFFFFFF)),
    line_row("Line14", 7680, 5040, 7680, 5400, rgb(0xFFFFFF)),
    line_row("Line13", 5160, 5040, 7680, 5040, rgb(0xC0FFC0)),
    line_row("Line12", 5160, 5400, 7680, 5400, rgb(0xFFE0C0)),
    line_row("Line11", 5160, 5040, 5160, 5400, rgb(0xFFC0C0)),
    line_row("Line10", 4560, 5760, 4560, 6240, rgb(0xFFC0FF)),
    line_row("Line9", 480, 6240, 4560, 6240, rgb(0xC0C0FF)),
    line_row("Line8", 480, 5760, 4560, 5760, rgb(0xFFC0C0)),
    line_row("Line7", 480, 5760, 480, 6240, rgb(0xFFFFFF)),
    label_row("level", "1", {6600, 5040, 975, 495}, rgb(0xFFFFC0), kLevelFont, Align::Right),
    label_row("Label3", "LEVEL", {5160, 4920, 1455, 495}, rgb(0xC0C0FF), {"Arial Black", 20.25}),
    label_row("score", "100", {2880, 5640, 1575, 615}, rgb(0xFFC0C0), {"Arial Black", 24}, Align::Right),
    label_row("Label1", "SCORE", {600, 5640, 1935, 615}, rgb(0xFFFFFF), {"Arial Black", 24}),
    line_row("Line6", 0, 4680, 8520, 4680, rgb(0xC0FFFF)),
    line_row("Line5", 0, 3480, 8520, 3480, rgb(0xFFE0C0)),
    label_row("start", "ready", {4080, 840, 1335, 615}, rgb(0xFFFFFF), {"Arial Black", 20.25}),
    line_row("Line4", 0, 3240, 8520, 3240, rgb(0xFFC0FF)),
    line_row("Line3", 0, 2040, 8640, 2040, rgb(0xC0C0FF)),
    line_row("Line2", 0, 1800, 8640, 1800, rgb(0xC0FFC0)),
    line_row("Line1", 0, 600, 8640, 600, rgb(0xFFC0C0)),
    // The lanes' state, never shown.
    hidden_row("ランダム3", "0", {5520, 3240, 255, 255}),
    hidden_row("ランダム2", "0", {5640, 1800, 255, 255}),
    hidden_row("ランダム", "0", {6120, 240, 255, 255}),
    // The key picture store: out of sight, beyond the right or bottom edge.
    image_row("atype", {120, 6600, 855, 870}, "keys/a.gif"),
    image_row("btype", {1080, 6600, 660, 870}, "keys/b.gif"),
    image_row("ctype", {1800, 6600, 645, 870}, "keys/c.gif"),
    image_row("dtype", {2520, 6600, 735, 870}, "keys/d.gif"),
    image_row("etype", {3360, 6600, 510, 870}, "keys/e.gif"),
    image_row("ftype", {3960, 6600, 510, 870}, "keys/f.gif"),
    image_row("gtype", {4560, 6600, 870, 870}, "keys/g.gif"),
    image_row("htype", {5520, 6600, 795, 855}, "keys/h.gif"),
    image_row("itype", {6360, 6600, 270, 855}, "keys/i.gif"),
    image_row("jtype", {6840, 6600, 525, 855}, "keys/j.gif"),
    image_row("ktype", {240, 7800, 765, 855}, "keys/k.gif"),
    image_row("ltype", {1200, 7680, 495, 855}, "keys/l.gif"),
    image_row("mtype", {1920, 7680, 1005, 855}, "keys/m.gif"),
    image_row("ntype", {3000, 7680, 840, 855}, "keys/n.gif"),
    image_row("otype", {3960, 7680, 930, 900}, "keys/o.gif"),
    image_row("ptype", {5040, 7680, 645, 900}, "keys/p.gif"),
    image_row("qtype", {5760, 7680, 945, 900}, "keys/q.gif"),
    image_row("rtype", {6720, 7680, 720, 900}, "keys/r.gif"),
    image_row("stype", {8880, 1680, 645, 900}, "keys/s.gif"),
    image_row("ttype", {9240, 120, 615, 900}, "keys/t.gif"),
    image_row("utype", {10200, 120, 780, 900}, "keys/u.gif"),
    image_row("vtype", {9480, 5400, 855, 885}, "keys/v.gif"),
    image_row("wtype", {9360, 1200, 1215, 885}, "keys/w.gif"),
    image_row("xtype", {9840, 3600, 855, 885}, "keys/x.gif"),
    image_row("ytype", {9480, 2400, 840, 855}, "keys/y.gif"),
    image_row("ztype", {10440, 2520, 780, 885}, "keys/z.gif"),
};
// clang-format on

}  // namespace keystorm
