/*
 * Writes in-memory pictures to four file formats: GIF through giflib, PNG through libpng, and BMP
 * and ICO by hand through a little-endian byte buffer. WriteBmp and WriteIco share InfoHeader and
 * ColourRowsBottomUp, so both store 24-bit rows bottom-up, each padded to four bytes. Each writer
 * reports any failure by throwing std::runtime_error naming the path, and GifCheck closes the GIF
 * handle before it throws.
 */
#include "picture_files.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace keystorm::artgen {
namespace {

// Collects the whole file in memory and writes it in one go. Multi-byte values go low byte first,
// so U32(0x12345678) appends 78 56 34 12.
class Bytes {
 public:
  void U8(int v) { data_.push_back(static_cast<char>(v & 0xFF)); }
  void U16(int v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(static_cast<int>(v & 0xFFFF));
    U16(static_cast<int>(v >> 16));
  }
  void Pixel(Rgb c) {  // Windows bitmaps keep blue, green, red
    U8(c.b);
    U8(c.g);
    U8(c.r);
  }
  // Ends a row that began at `row_start`, padding it to a whole number of 4-byte words.
  void EndRow(std::size_t row_start) {
    while ((data_.size() - row_start) % 4 != 0) U8(0);
  }
  std::size_t Size() const { return data_.size(); }
  // The stream is checked once, after writing, so a failed open and a short write raise the same
  // exception.
  void Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data_.data(), static_cast<std::streamsize>(data_.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
  }

 private:
  std::string data_;
};

// Writes the 40-byte header that follows the file header. A positive height means the rows are
// stored bottom-up, and image_size must count the padded pixel bytes.
void InfoHeader(Bytes& out, int width, int height, std::uint32_t image_size) {
  out.U32(40);  // BITMAPINFOHEADER
  out.U32(static_cast<std::uint32_t>(width));
  out.U32(static_cast<std::uint32_t>(height));
  out.U16(1);   // planes
  out.U16(24);  // bits per pixel
  out.U32(0);   // BI_RGB
  out.U32(image_size);
  out.U32(0);  // pixels per metre, x and y: unspecified
  out.U32(0);
  out.U32(0);  // colours used
  out.U32(0);  // important colours
}

// Each row is padded after its pixels: a 23-pixel row takes 69 bytes and is padded to 72.
void ColourRowsBottomUp(Bytes& out, const RgbPicture& p) {
  for (int y = p.height - 1; y >= 0; --y) {
    const std::size_t row_start = out.Size();
    for (int x = 0; x < p.width; ++x)
      out.Pixel(p.pixels[static_cast<std::size_t>(y * p.width + x)]);
    out.EndRow(row_start);
  }
}

// The error code is read before EGifCloseFile, because closing frees the handle.
void GifCheck(int result, GifFileType* gif, const std::string& path) {
  if (result == GIF_ERROR) {
    const int code = gif->Error;
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
    throw std::runtime_error("cannot write " + path + ": " + GifErrorString(code));
  }
}

}  // namespace

void WriteKeyGif(const std::string& path, const IndexedPicture& picture,
                 const std::array<Rgb, 256>& palette) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr)
    throw std::runtime_error("cannot create " + path + ": " + GifErrorString(error));
  // true selects GIF89a, which the graphics control extension carrying the transparent index
  // needs.
  EGifSetGifVersion(gif, true);

  GifColorType colours[256];
  for (std::size_t i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  const int screen =
      EGifPutScreenDesc(gif, picture.width, picture.height, 8, kBackgroundIndex, map);
  // The map is freed before the result is checked, so it is also released when the call fails.
  GifFreeMapObject(map);
  GifCheck(screen, gif, path);

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.UserInputFlag = false;
  control.DelayTime = 0;
  control.TransparentColor = kTransparentIndex;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  GifCheck(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), gif, path);

  // true marks the frame as interlaced, and nullptr leaves no local table, so the screen's
  // 256-colour table applies.
  GifCheck(EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, true, nullptr), gif, path);
  // giflib stores lines in the order given, so hand them over in the four interlace passes.
  constexpr int kStart[] = {0, 4, 2, 1};
  // The rows are written in four passes. For height 58, pass one writes 8 rows (0 to 56), pass two
  // 7 (4 to 52), pass three 14 (2 to 54) and pass four the 29 odd rows, 58 in total.
  constexpr int kStep[] = {8, 8, 4, 2};
  std::vector<GifPixelType> line(static_cast<std::size_t>(picture.width));
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < picture.height; y += kStep[pass]) {
      for (int x = 0; x < picture.width; ++x) line[static_cast<std::size_t>(x)] = picture.At(x, y);
      GifCheck(EGifPutLine(gif, line.data(), picture.width), gif, path);
    }
  }
  // After closing, the handle is gone, so the error comes back through `error` instead.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) {
    throw std::runtime_error("cannot finish " + path + ": " + GifErrorString(error));
  }
  // giflib creates its files readable by their owner only; give them the usual permissions.
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
}

void WriteBmp(const std::string& path, const RgbPicture& picture) {
  // Three bytes per pixel, rounded up to a whole word: 23 pixels give 72 bytes, so 21 rows give
  // 1512 bytes and a 1566-byte file.
  const int row_bytes = (picture.width * 3 + 3) / 4 * 4;
  const auto image_size = static_cast<std::uint32_t>(row_bytes * picture.height);
  Bytes out;
  out.U8('B');
  out.U8('M');
  // The file size is the 14-byte file header plus the 40-byte info header plus the pixels.
  out.U32(14 + 40 + image_size);
  out.U32(0);        // reserved
  out.U32(14 + 40);  // offset of the pixels
  InfoHeader(out, picture.width, picture.height, image_size);
  ColourRowsBottomUp(out, picture);
  out.Save(path);
}

void WriteIco(const std::string& path, const RgbPicture& picture, const std::vector<bool>& opaque) {
  const int colour_row = (picture.width * 3 + 3) / 4 * 4;
  // One bit per pixel, padded to 32 bits. At 32 pixels wide that is 4 bytes a row, so image_size
  // is (96 + 4) × 32 = 3200.
  const int mask_row = (picture.width + 31) / 32 * 4;
  const auto image_size = static_cast<std::uint32_t>((colour_row + mask_row) * picture.height);
  Bytes out;
  out.U16(0);  // reserved
  out.U16(1);  // icon
  out.U16(1);  // one image
  out.U8(picture.width);
  out.U8(picture.height);
  out.U8(0);   // no palette
  out.U8(0);   // reserved
  out.U16(1);  // planes
  out.U16(24);
  // The image's size and its offset: 6 bytes of directory header plus one 16-byte entry puts the
  // image at byte 22.
  out.U32(40 + image_size);
  out.U32(6 + 16);
  // The header's height counts the colour rows and the mask rows together.
  InfoHeader(out, picture.width, picture.height * 2, image_size);
  ColourRowsBottomUp(out, picture);
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t row_start = out.Size();
    int bits = 0;
    int count = 0;
    for (int x = 0; x < picture.width; ++x) {
      // A mask bit of 1 means transparent. Bits enter from the right, so the leftmost pixel ends
      // up in the byte's high bit.
      bits = (bits << 1) | (opaque[static_cast<std::size_t>(y * picture.width + x)] ? 0 : 1);
      if (++count == 8) {
        out.U8(bits);
        bits = count = 0;
      }
    }
    // Leftover bits move to the top of the last byte: 20 pixels give two full bytes, then 4 bits
    // shifted left by 4.
    if (count > 0) out.U8(bits << (8 - count));
    out.EndRow(row_start);
  }
  out.Save(path);
}

void WritePng(const std::string& path, const RgbPicture& picture, const std::vector<bool>& opaque) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng jumps back here on any later error, and the struct and the file are released before
  // throwing.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::runtime_error("cannot write " + path);
  }
  png_init_io(png, file);
  // The level is fixed, so equal pixels always compress to the same bytes.
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto i = static_cast<std::size_t>(y * picture.width + x);
      // Transparent pixels are written as black, so colour hidden under alpha 0 cannot change the
      // file.
      const Rgb c = opaque[i] ? picture.pixels[i] : Rgb{0, 0, 0};
      png_byte* p = &row[static_cast<std::size_t>(x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = opaque[i] ? 0xFF : 0x00;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Data still buffered is written at close, so a late write failure shows up here.
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace keystorm::artgen
