/*
 * Builds the practice menu's layout: three white entry labels and a note naming the keys of each
 * keyboard row. The constructor binds a click on each entry to a move to that row's drill, pairing
 * the labels one to one with the three drill ScreenId values. The note takes no click.
 */
#include "screens/menu/MenuScreen.h"

#include "screens/ScreenId.h"

namespace keystorm {
namespace {

constexpr FontSpec kEntryFont{"HG正楷書体-PRO", 18, Charset::Japanese};
constexpr FontSpec kNoteFont{"HG正楷書体-PRO", 11.25, Charset::Japanese};
constexpr Color kWhite = rgb(0xFFFFFF);
constexpr std::string_view kRowsExplained =
    "一段目というのはキーボードの一番上の段の(q.w.e.r.t.y.u.i.o.p)のことです。"
    "同じく2段目は(a.s.d.f.g.h.j.k.l),三段目は(z.x.c.v.b.n.m)です。";

}  // namespace

// clang-format off
constexpr ControlSpec kMenuControls[] = {
    label_row("Label4", kRowsExplained, {120, 3000, 7215, 495}, kWhite, kNoteFont),
    label_row("Label3", "三段目の練習", {2880, 2160, 2175, 495}, kWhite, kEntryFont),
    label_row("Label2", "二段目の練習", {2880, 1320, 2175, 495}, kWhite, kEntryFont),
    label_row("Label1", "一段目の練習", {2880, 480, 2175, 495}, kWhite, kEntryFont),
};
// clang-format on

constexpr Layout kMenuLayout{.window = {.caption = "選択",
                                        .width = 7440,
                                        .height = 3990,
                                        .position = DesktopPoint{3345, 3330}},
                             .controls = kMenuControls};

namespace {

// The entries are found by name, not by table position, because the table lists them bottom first.
// Label1 sits highest (y 480) and opens the top row; Label2 and Label3 follow the same order
// downwards.
constexpr LabelRef top_row_entry = label_ref(kMenuControls, "Label1");
constexpr LabelRef home_row_entry = label_ref(kMenuControls, "Label2");
constexpr LabelRef bottom_row_entry = label_ref(kMenuControls, "Label3");

}  // namespace

MenuScreen::MenuScreen(Host& host) : Screen(host, kMenuLayout) {
  on_click(top_row_entry, [this] { move_to(ScreenId::TopRowDrill); });
  on_click(home_row_entry, [this] { move_to(ScreenId::HomeRowDrill); });
  on_click(bottom_row_entry, [this] { move_to(ScreenId::BottomRowDrill); });
}

}  // namespace keystorm
