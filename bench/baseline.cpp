// The yardstick for the benchmarks: about the least an SDL2 program with one window of the title
// screen's size costs, drawn the way the game draws (SDL's software renderer, window created
// hidden and shown once its first frame is drawn, so it maps once and shows no empty frame).
//
//   bench_baseline idle   one frame, then a 10 ms timer whose ticks change nothing
//   bench_baseline busy   every 10 ms, the whole window again: 30 small textured rectangles
//   bench_baseline keys   as idle, and the whole window again on every key pressed
//
// The first frame has the title's green line at y = 24, so one probe finds the first drawn
// frame of either program. Closing the window ends it with status 0.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 513, kHeight = 390;  // the title screen's client area
constexpr Uint64 kTickMs = 10;
constexpr int kSprites = 30;
constexpr int kSpriteSize = 32;

SDL_Texture* make_sprite(SDL_Renderer* renderer, int n) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kSpriteSize, kSpriteSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  const Uint32 on = SDL_MapRGB(surface->format, 0x40 + 6 * n, 0x80, 0xFF - 6 * n);
  const Uint32 off = SDL_MapRGBA(surface->format, 0, 0, 0, 0);
  for (int y = 0; y < kSpriteSize; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < kSpriteSize; ++x) row[x] = ((x / 4 + y / 4) % 2) ? on : off;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void draw(SDL_Renderer* renderer, const std::vector<SDL_Texture*>& sprites, Uint64 frame) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  for (int i = 0; i < kSprites; ++i) {
    const int x = static_cast<int>((i % 10) * 50 + frame % 40);
    const int y = 40 + (i / 10) * 110 + static_cast<int>(frame % 30);
    const SDL_Rect rect{x, y, kSpriteSize, kSpriteSize};
    SDL_RenderCopy(renderer, sprites[static_cast<std::size_t>(i)], nullptr, &rect);
  }
  SDL_SetRenderDrawColor(renderer, 0xC0, 0xFF, 0xC0, 255);
  SDL_RenderDrawLine(renderer, 0, 24, kWidth - 1, 24);
  SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
  const bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
  const bool keys = argc > 1 && std::strcmp(argv[1], "keys") == 0;
  if (argc > 1 && !busy && !keys && std::strcmp(argv[1], "idle") != 0) {
    std::fprintf(stderr, "usage: bench_baseline [idle|busy|keys]\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_baseline: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow(busy   ? "baseline busy"
                                        : keys ? "baseline keys"
                                               : "baseline idle",
                                        SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                        kHeight, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "bench_baseline: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<SDL_Texture*> sprites;
  for (int i = 0; i < kSprites; ++i) sprites.push_back(make_sprite(renderer, i));

  Uint64 frame = 0;
  draw(renderer, sprites, frame);
  SDL_ShowWindow(window);

  // A deadline timer on a steady rhythm: sleep in the event wait until input or the next tick.
  Uint64 next = SDL_GetTicks64() + kTickMs;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    SDL_Event event;
    bool got = next > now ? SDL_WaitEventTimeout(&event, static_cast<int>(next - now)) != 0
                          : SDL_PollEvent(&event) != 0;
    while (got) {
      if (event.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        draw(renderer, sprites, frame);
      }
      if (keys && event.type == SDL_KEYDOWN) draw(renderer, sprites, ++frame);
      got = SDL_PollEvent(&event) != 0;
    }
    const Uint64 after = SDL_GetTicks64();
    if (after >= next) {
      if (busy) draw(renderer, sprites, ++frame);
      next += kTickMs;
      if (next <= after) next = after + kTickMs;  // after a stall: one tick, not a burst
    }
  }
}
