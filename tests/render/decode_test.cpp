// The built-in pictures as the painter decodes them: every key GIF pixel for pixel against
// giflib's own reading of the file, the icon against its drawing, and damaged files refused.
#include "host/sdl/Decode.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "host/Picture.h"

namespace keystorm::testing {
namespace {

Uint32 argb_at(const SDL_Surface* s, int x, int y) {
  return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

// What giflib reads from the file: the frame's colour indices and the transparent index.
struct GifIndices {
  int width = 0, height = 0, transparent = NO_TRANSPARENT_COLOR;
  std::vector<GifByteType> indices;
  std::vector<GifColorType> colours;
};

GifIndices read_gif(std::span<const unsigned char> bytes) {
  struct Source {
    std::span<const unsigned char> rest;
  } source{bytes};
  const auto read = [](GifFileType* gif, GifByteType* to, int n) {
    auto* s = static_cast<Source*>(gif->UserData);
    const auto k = std::min<std::size_t>(std::size_t(n), s->rest.size());
    std::memcpy(to, s->rest.data(), k);
    s->rest = s->rest.subspan(k);
    return int(k);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&source, read, &error);
  GifIndices out;
  if (!gif) return out;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    const SavedImage& frame = gif->SavedImages[0];
    out.width = frame.ImageDesc.Width;
    out.height = frame.ImageDesc.Height;
    out.indices.assign(frame.RasterBits, frame.RasterBits + out.width * out.height);
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    out.colours.assign(map->Colors, map->Colors + map->ColorCount);
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
      out.transparent = control.TransparentColor;
  }
  DGifCloseFile(gif, nullptr);
  return out;
}

// Each key picture decodes to its colour table's colours, transparent exactly where the file
// holds its transparent index; the texture the painter makes from it has alpha 0 there.
TEST(DecodePicture, KeyGifsKeepEveryColourAndTheirTransparency) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string name = std::string("keys/") + letter + ".gif";
    SCOPED_TRACE(name);
    const Asset* asset = find_asset(name);
    ASSERT_NE(asset, nullptr);
    const GifIndices file = read_gif(asset->bytes);
    ASSERT_GT(file.width, 0);
    ASSERT_NE(file.transparent, NO_TRANSPARENT_COLOR);
    SdlPtr<SDL_Surface> decoded = decode_picture(asset->bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->w, file.width);
    ASSERT_EQ(decoded->h, file.height);
    SdlPtr<SDL_Surface> argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_TRUE(argb);
    int clear = 0;
    for (int y = 0; y < file.height; ++y) {
      for (int x = 0; x < file.width; ++x) {
        const int index = file.indices[y * file.width + x];
        const GifColorType c = file.colours.at(index);
        const Uint32 want = index == file.transparent
                                ? argb_at(argb.get(), x, y) & 0x00FFFFFF
                                : 0xFF000000 | Uint32(c.Red) << 16 | Uint32(c.Green) << 8 | c.Blue;
        ASSERT_EQ(argb_at(argb.get(), x, y), want) << x << "," << y;
        clear += index == file.transparent;
      }
    }
    EXPECT_GT(clear, 0);
  }
}

// The icon: a magenta T (rows 4-7 across, columns 13-17 down, 1-based) with a black shadow two
// pixels down and right, opaque; everything else fully transparent.
TEST(DecodePicture, IconIsItsDrawingWithTransparencyFromItsMask) {
  const Asset* asset = find_asset("icon.ico");
  ASSERT_NE(asset, nullptr);
  SdlPtr<SDL_Surface> icon = decode_picture(asset->bytes);
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->w, 32);
  ASSERT_EQ(icon->h, 32);
  ASSERT_EQ(icon->format->format, SDL_PIXELFORMAT_ARGB8888);
  const auto on_t = [](int row, int column) {
    return (row >= 4 && row <= 7 && column >= 2 && column <= 30) ||
           (column >= 13 && column <= 17 && row >= 8 && row <= 30);
  };
  for (int row = 1; row <= 32; ++row) {
    for (int column = 1; column <= 32; ++column) {
      const bool t = on_t(row, column), shadow = !t && on_t(row - 2, column - 2);
      const Uint32 want = t ? 0xFFB9007A : shadow ? 0xFF000000 : 0x00000000;
      ASSERT_EQ(argb_at(icon.get(), column - 1, row - 1), want)
          << "row " << row << " column " << column;
    }
  }
}

TEST(DecodePicture, FinishMarkerDecodesAtItsSize) {
  const Asset* asset = find_asset("finish.bmp");
  ASSERT_NE(asset, nullptr);
  SdlPtr<SDL_Surface> bmp = decode_picture(asset->bytes);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->w, 23);
  EXPECT_EQ(bmp->h, 21);
}

// Cut short anywhere, or not a picture at all, a file decodes to nothing rather than to garbage.
TEST(DecodePicture, DamagedFilesDecodeToNothing) {
  for (const char* name : {"keys/w.gif", "icon.ico", "finish.bmp"}) {
    const Asset* asset = find_asset(name);
    ASSERT_NE(asset, nullptr);
    const std::span<const unsigned char> whole = asset->bytes;
    for (const std::size_t keep :
         {std::size_t(0), std::size_t(5), std::size_t(30), whole.size() / 2, whole.size() - 1}) {
      EXPECT_FALSE(decode_picture(whole.first(keep))) << name << " cut to " << keep << " bytes";
    }
  }
  const unsigned char text[] = "not a picture at all";
  EXPECT_FALSE(decode_picture(text));
}

}  // namespace
}  // namespace keystorm::testing
