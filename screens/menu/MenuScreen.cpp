#include "screens/menu/MenuScreen.h"

#include "screens/ScreenId.h"

namespace keystorm {
namespace {

constexpr FontSpec kEntryFont{"HG正楷書体-PRO", 18, Charset::Japanese};
constexpr Color kWhite = rgb(0xFFFFFF);

}  // namespace

// clang-format off
const Layout kMenuLayout{
    .window = {.caption = "選択", .width = 7440, .height = 3990, .position = DesktopPoint{3345, 3330}},
    .controls = {
        LabelSpec{.name = "Label4", .text = "一段目というのはキーボードの一番上の段の(q.w.e.r.t.y.u.i.o.p)のことです。" "同じく2段目は(a.s.d.f.g.h.j.k.l),三段目は(z.x.c.v.b.n.m)です。", .x = 120, .y = 3000, .width = 7215, .height = 495, .color = kWhite, .font = {"HG正楷書体-PRO", 11.25, Charset::Japanese}},
        LabelSpec{.name = "Label3", .text = "三段目の練習", .x = 2880, .y = 2160, .width = 2175, .height = 495, .color = kWhite, .font = kEntryFont},
        LabelSpec{.name = "Label2", .text = "二段目の練習", .x = 2880, .y = 1320, .width = 2175, .height = 495, .color = kWhite, .font = kEntryFont},
        LabelSpec{.name = "Label1", .text = "一段目の練習", .x = 2880, .y = 480, .width = 2175, .height = 495, .color = kWhite, .font = kEntryFont},
    }};
// clang-format on

MenuScreen::MenuScreen(Host& host) : Screen(host, kMenuLayout) {
  on_click("Label1", [this] { move_to(ScreenId::Form4); });
  on_click("Label2", [this] { move_to(ScreenId::Form6); });
  on_click("Label3", [this] { move_to(ScreenId::Form7); });
}

}  // namespace keystorm
