// Fonts for the font names in the layouts.
//
// The layouts name Windows fonts ("Arial Black", "Impact", "HG正楷書体-PRO",
// "ＤＦＰ特太ゴシック体"). Asking fontconfig for those names gives wrong answers (one resolves to
// a dingbat font that draws stars), so each name maps to an ordered list of explicit family and
// style pairs from Debian font packages, and a match counts only if fontconfig returns that very
// family and style. When none of a list is installed, one warning goes to stderr and a plain
// sans-serif face stands in.
//
// Sizes are points at 96 dpi: 11.25 pt is 15 px. Names are resolved and faces opened by pixel
// size with light hinting (normal hinting breaks the strokes of mincho glyphs) only when a text
// needs them, once per name and per file and size, and shared by every window. A text is drawn in
// the first face of its name's list that has a glyph for each of its characters; failing that, in
// any installed face that has them all.
#pragma once

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/Types.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;
struct _FcConfig;
typedef struct _FcConfig FcConfig;

namespace keystorm {

// The message box's font: the Japanese interface font of the platform the layouts come from.
inline constexpr FontSpec kMessageFont{"MS UI Gothic", 11.25, Charset::Japanese};

class FontBook {
 public:
  FontBook();
  ~FontBook();
  FontBook(const FontBook&) = delete;
  FontBook& operator=(const FontBook&) = delete;

  // Starts reading fontconfig's configuration and caches on a helper thread, so that it overlaps
  // the program's other start-up work; the first look-up waits for it.
  void load_in_background();

  // The face to draw this text in, at the font's size; nullptr only when no font is installed.
  TTF_Font* face_for(const FontSpec& spec, std::string_view text);

  // The font's size in pixels (points at 96 dpi); a font with no size gets the platform's
  // default label font size of 8.25 pt.
  static int pixel_size(const FontSpec& spec);

  // Where the first baseline of a text lies below the top of its box, in ems of the font's size.
  // It follows the named font's own ascent, not the substitute's, so that text sits in its box
  // as the layouts were drawn for; a name with no mapping takes the substitute's ascent.
  double baseline_em(const FontSpec& spec, TTF_Font* face) const;

  struct FontFile {
    std::string file;
    long index = 0;
    std::string family;  // as fontconfig names it
    friend bool operator<(const FontFile& a, const FontFile& b) {
      return std::tie(a.file, a.index) < std::tie(b.file, b.index);
    }
  };
  // Every face a name can draw with, in the order tried: its installed stand-ins, then the
  // plain face for its character set.
  std::vector<FontFile> substitutes(const FontSpec& spec);

  struct Mapping;  // a name, its ascent and its stand-ins (FontBook.cpp)

 private:
  // What a name resolves to, found out only as far as texts have needed.
  struct Chain {
    std::string name;
    Charset charset = Charset::Western;
    const Mapping* mapping = nullptr;
    std::size_t asked = 0;        // stand-ins asked for so far
    std::vector<FontFile> files;  // those of them that are installed, in order
    std::optional<FontFile> fallback;
  };
  Chain& chain(const FontSpec& spec);
  const FontFile* stand_in(Chain& chain, std::size_t i);
  const FontFile& fallback(Chain& chain);
  TTF_Font* open(const FontFile& file, int px);
  FontFile covering(std::string_view text, Charset charset);
  FcConfig* config();

  std::future<FcConfig*> m_loading;
  FcConfig* m_config = nullptr;
  std::map<std::pair<std::string, Charset>, Chain> m_chains;
  std::map<std::pair<FontFile, int>, TTF_Font*> m_faces;  // nullptr: the file failed to open
};

// True when the face has a glyph for every character of the text (control characters aside).
bool covers(TTF_Font* face, std::string_view text);

}  // namespace keystorm
