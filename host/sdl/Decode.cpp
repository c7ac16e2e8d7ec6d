/*
 * Turns the bytes of a built-in picture into an SDL surface, choosing the reader by the leading
 * bytes: a GIF signature goes to giflib reading from memory, "BM" to SDL's BMP reader, and
 * anything else is parsed by hand as an ICO. Each reader returns nullptr when a check fails rather
 * than a partly filled surface.
 */
#include "host/sdl/Decode.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace keystorm {
namespace {

// The caller must make sure the bytes read lie inside b.
std::uint32_t le16(std::span<const unsigned char> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}

std::uint32_t le32(std::span<const unsigned char> b, std::size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16);
}

bool starts_with(std::span<const unsigned char> b, const char* magic) {
  const std::size_t n = std::strlen(magic);
  return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// giflib reads through this: the bytes not yet read.
int read_bytes(GifFileType* gif, GifByteType* to, int wanted) {
  // UserData is the span given to DGifOpen; each read takes bytes from its front and shrinks it,
  // and at the end returns fewer than wanted.
  auto* rest = static_cast<std::span<const unsigned char>*>(gif->UserData);
  // A negative request reads nothing.
  const std::size_t n = std::min(rest->size(), static_cast<std::size_t>(std::max(wanted, 0)));
  std::memcpy(to, rest->data(), n);
  *rest = rest->subspan(n);
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// The first frame on the GIF's whole canvas; what the frame leaves uncovered is transparent
// where the GIF has a transparent colour, else its background colour.
SdlPtr<SDL_Surface> decode_gif(std::span<const unsigned char> bytes) {
  std::span<const unsigned char> rest = bytes;
  int error = 0;
  // rest must outlive gif, since read_bytes reaches it through UserData.
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&rest, read_bytes, &error));
  if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return nullptr;
  const SavedImage& frame = gif->SavedImages[0];
  const GifImageDesc& at = frame.ImageDesc;
  // The frame's own colour table wins over the global one.
  const ColorMapObject* colours = at.ColorMap ? at.ColorMap : gif->SColorMap;
  if (!colours || gif->SWidth <= 0 || gif->SHeight <= 0 || !frame.RasterBits) return nullptr;

  SdlPtr<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, gif->SWidth, gif->SHeight, 8, SDL_PIXELFORMAT_INDEX8));
  if (!surface) return nullptr;
  SDL_Palette* palette = surface->format->palette;
  // Palette entries past the shorter of the two tables keep what SDL gave them.
  const int count = std::min(colours->ColorCount, palette->ncolors);
  for (int i = 0; i < count; ++i) {
    const GifColorType& c = colours->Colors[i];
    const SDL_Color colour{c.Red, c.Green, c.Blue, 255};
    SDL_SetPaletteColors(palette, &colour, i, 1);
  }
  GraphicsControlBlock control{};
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif.get(), 0, &control);
  const int transparent = control.TransparentColor;
  const int background = transparent != NO_TRANSPARENT_COLOR ? transparent : gif->SBackGroundColor;
  // The whole canvas is filled first, so pixels the frame does not cover get the transparent
  // index, or the background index when there is none.
  SDL_FillRect(surface.get(), nullptr, static_cast<Uint32>(background));
  if (transparent != NO_TRANSPARENT_COLOR)
    SDL_SetColorKey(surface.get(), SDL_TRUE, static_cast<Uint32>(transparent));

  auto* pixels = static_cast<Uint8*>(surface->pixels);
  for (int y = 0; y < at.Height; ++y) {
    const int to_y = at.Top + y;
    // Frame pixels that fall outside the logical screen, after adding Left and Top, are skipped
    // rather than written.
    if (to_y < 0 || to_y >= surface->h) continue;
    for (int x = 0; x < at.Width; ++x) {
      const int to_x = at.Left + x;
      if (to_x < 0 || to_x >= surface->w) continue;
      pixels[to_y * surface->pitch + to_x] = frame.RasterBits[y * at.Width + x];
    }
  }
  return surface;
}

// The ICO's first image: an uncompressed DIB of 24 or 32 bits, stored bottom-up at twice its
// height, its colours followed (for 24 bits) by a 1-bit mask where a set bit means transparent.
SdlPtr<SDL_Surface> decode_ico(std::span<const unsigned char> b) {
  // The header must read reserved 0 and type 1 with at least one entry; the first entry's data
  // size and offset sit at bytes 14 and 18.
  if (b.size() < 22 || le16(b, 0) != 0 || le16(b, 2) != 1 || le16(b, 4) < 1) return nullptr;
  const std::size_t size = le32(b, 14), offset = le32(b, 18);
  // size is compared with what remains after offset, so no sum can overflow.
  if (offset > b.size() || size > b.size() - offset || size < 40) return nullptr;
  const std::span<const unsigned char> dib = b.subspan(offset, size);
  const std::size_t header = le32(dib, 0);
  const int width = static_cast<int>(le32(dib, 4));
  // The stored height counts colours and mask together, hence halved: 64 stored means 32 rows.
  const int height = static_cast<int>(le32(dib, 8)) / 2;
  const unsigned bits = le16(dib, 14);
  const std::uint32_t compression = le32(dib, 16);
  if (header < 40 || header > dib.size() || width <= 0 || width > 256 || height <= 0 ||
      height > 256 || (bits != 24 && bits != 32) || compression != 0)
    return nullptr;
  // Rows pad to 4 bytes: width 5 at 24 bits is 15 bytes, stored as 16; its mask row, one bit a
  // pixel, pads to 4 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * (bits / 8) + 3) / 4 * 4;
  const std::size_t mask_stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t colours_end = header + stride * height;
  const bool masked = bits == 24;
  // Only 24-bit images carry a mask here; at 32 bits the pixels' own alpha is used and no mask is
  // checked.
  if (colours_end + (masked ? mask_stride * height : 0) > dib.size()) return nullptr;

  SdlPtr<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up: output row 0 reads the last stored row.
    const std::size_t row = header + stride * (height - 1 - y);
    const std::size_t mask_row = colours_end + mask_stride * (height - 1 - y);
    auto* out =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = dib.data() + row + static_cast<std::size_t>(x) * (bits / 8);
      const Uint32 alpha = bits == 32 ? p[3] : 0xFF;
      // Each stored pixel is blue, green, red and, at 32 bits, alpha.
      Uint32 pixel = alpha << 24 | Uint32(p[2]) << 16 | Uint32(p[1]) << 8 | p[0];
      // Bit 7 of each mask byte is the leftmost of its eight pixels.
      if (masked && (dib[mask_row + x / 8] & (0x80 >> (x % 8)))) pixel = 0;
      out[x] = pixel;
    }
  }
  return surface;
}

}  // namespace

SdlPtr<SDL_Surface> decode_picture(std::span<const unsigned char> bytes) {
  // Only the signature is checked here; a damaged file is left to its reader to reject.
  if (starts_with(bytes, "GIF8")) return decode_gif(bytes);
  if (starts_with(bytes, "BM")) {
    // The 1 passed to SDL_LoadBMP_RW has it close the stream whether or not loading succeeds.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return SdlPtr<SDL_Surface>(in ? SDL_LoadBMP_RW(in, 1) : nullptr);
  }
  return decode_ico(bytes);
}

}  // namespace keystorm
