// The screens' first frames as the Linux build draws them, for the browser tests to compare the
// web build's canvas with: one binary PPM for each screen, named after it, in the folder given,
// and beside it the boxes of its texts (NAME.texts: x y width height in pixels, one a line),
// where letters' edges are drawn.
//
//   web_reference OUT_DIR
#include <cstdio>
#include <string>

#include "app/Screens.h"
#include "host/headless/Harness.h"
#include "host/sdl/Offscreen.h"
#include "screens/ScreenId.h"

namespace {

using keystorm::ScreenId;

struct Shot {
  const char* name;
  ScreenId screen;
};

constexpr Shot kShots[] = {
    {"title", ScreenId::Title},
    {"menu", ScreenId::PracticeMenu},
    {"top-row", ScreenId::TopRowDrill},
    {"home-row", ScreenId::HomeRowDrill},
    {"bottom-row", ScreenId::BottomRowDrill},
};

bool write_texts(const keystorm::Screen& screen, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  for (const auto& control : screen.controls()) {
    if (control->kind() != keystorm::ControlKind::Label) continue;
    const auto& label = static_cast<const keystorm::Label&>(*control);
    if (!label.visible() || label.text().empty()) continue;
    const SDL_Rect box = keystorm::to_pixels(label.rect());
    std::fprintf(file, "%d %d %d %d\n", box.x, box.y, box.w, box.h);
  }
  return std::fclose(file) == 0;
}

bool write_ppm(const SDL_Surface* surface, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", surface->w, surface->h);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      const keystorm::Color c = keystorm::pixel_at(surface, x, y);
      const unsigned char rgb[3] = {c.r, c.g, c.b};
      std::fwrite(rgb, 1, 3, file);
    }
  }
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_reference OUT_DIR\n");
    return 2;
  }
  std::string error;
  const auto offscreen = keystorm::Offscreen::create(error);
  if (!offscreen) {
    std::fprintf(stderr, "web_reference: %s\n", error.c_str());
    return 1;
  }
  for (const Shot& shot : kShots) {
    keystorm::Harness h(keystorm::app_screens());
    h.open(shot.screen);
    const std::string path = std::string(argv[1]) + "/" + shot.name;
    if (!write_ppm(offscreen->paint_all(h.screen()), path + ".ppm") ||
        !write_texts(h.screen(), path + ".texts")) {
      std::fprintf(stderr, "web_reference: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
