// The screens' first frames as the Linux build draws them, for the browser tests to compare the
// web build's canvas with: one binary PPM for each screen, named after it, in the folder given.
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
    const std::string path = std::string(argv[1]) + "/" + shot.name + ".ppm";
    if (!write_ppm(offscreen->paint_all(h.screen()), path)) {
      std::fprintf(stderr, "web_reference: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
