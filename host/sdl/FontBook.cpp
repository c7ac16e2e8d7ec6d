#include "host/sdl/FontBook.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "host/sdl/LineBreak.h"

namespace keystorm {
namespace {

struct Substitute {
  const char* family;
  const char* style;
};

}  // namespace

struct FontBook::Mapping {
  std::string_view name;
  // The named font's ascent in ems, as Windows reports it (tmAscent / em).
  double ascent_em;
  std::array<Substitute, 2> substitutes;
};

namespace {

// Packages: fonts-roboto-unhinted, fonts-open-sans, fonts-klee, fonts-ipaexfont-mincho,
// fonts-mplus, fonts-noto-cjk.
constexpr FontBook::Mapping kMappings[] = {
    {"Arial Black", 1.10, {{{"Roboto", "Black"}, {"Open Sans", "ExtraBold"}}}},
    {"Impact", 1.01, {{{"Open Sans Condensed", "Bold"}, {"Roboto Condensed", "Bold"}}}},
    {"HG正楷書体-PRO", 0.88, {{{"Klee One", "Regular"}, {"IPAexMincho", "Regular"}}}},
    {"ＤＦＰ特太ゴシック体", 0.88, {{{"M PLUS 1", "Black"}, {"Noto Sans CJK JP", "Bold"}}}},
    {"MS UI Gothic", 0.88, {{{"M PLUS 1", "Regular"}, {"Noto Sans CJK JP", "Regular"}}}},
};

const FontBook::Mapping* mapping_for(std::string_view name) {
  for (const FontBook::Mapping& m : kMappings) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

bool has_value(FcPattern* pattern, const char* object, const char* wanted) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(wanted)) == 0) return true;
  }
  return false;
}

// What fontconfig offers for the pattern; with a family and style given, only that very face.
FontBook::FontFile match(FcConfig* config, FcPattern* pattern, const Substitute* exact) {
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FontBook::FontFile file;
  if (!found) return file;
  FcChar8* path = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  const bool right_face = !exact || (has_value(found, FC_FAMILY, exact->family) &&
                                     has_value(found, FC_STYLE, exact->style));
  if (right_face && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
    file.file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) file.index = index;
    if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch)
      file.family = reinterpret_cast<const char*>(family);
  }
  FcPatternDestroy(found);
  return file;
}

FcPattern* plain_pattern(Charset charset) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  if (charset == Charset::Japanese)
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  return pattern;
}

void warn(const std::string& what, const FontBook::FontFile& instead) {
  std::fprintf(stderr, "keystorm: %s; %s\n", what.c_str(),
               instead.file.empty() ? "no font at all is installed"
                                    : ("drawing with " + instead.family + " instead").c_str());
}

}  // namespace

bool covers(TTF_Font* face, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = decode_utf8(text, at, &at);
    if (c < 0x20) continue;
    if (!TTF_GlyphIsProvided32(face, c)) return false;
  }
  return true;
}

FontBook::FontBook() = default;

FontBook::~FontBook() {
  for (auto& [key, face] : m_faces) {
    if (face) TTF_CloseFont(face);
  }
  if (m_loading.valid()) m_config = m_loading.get();
  if (m_config) FcConfigDestroy(m_config);
}

void FontBook::load_in_background() {
  if (m_config || m_loading.valid()) return;
  m_loading = std::async(std::launch::async, [] { return FcInitLoadConfigAndFonts(); });
}

int FontBook::pixel_size(const FontSpec& spec) {
  const double points = spec.points > 0 ? spec.points : 8.25;
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

double FontBook::baseline_em(const FontSpec& spec, TTF_Font* face) const {
  if (const Mapping* m = mapping_for(spec.name)) return m->ascent_em;
  return face ? double(TTF_FontAscent(face)) / pixel_size(spec) : 0.9;
}

FcConfig* FontBook::config() {
  if (!m_config) m_config = m_loading.valid() ? m_loading.get() : FcInitLoadConfigAndFonts();
  return m_config;
}

std::vector<FontBook::FontFile> FontBook::substitutes(const FontSpec& spec) {
  Chain& c = chain(spec);
  std::vector<FontFile> files;
  for (std::size_t i = 0; const FontFile* file = stand_in(c, i); ++i) files.push_back(*file);
  if (!fallback(c).file.empty()) files.push_back(fallback(c));
  return files;
}

FontBook::Chain& FontBook::chain(const FontSpec& spec) {
  const auto key = std::make_pair(std::string(spec.name), spec.charset);
  if (const auto it = m_chains.find(key); it != m_chains.end()) return it->second;
  Chain chain;
  chain.name = spec.name;
  chain.charset = spec.charset;
  chain.mapping = mapping_for(spec.name);
  return m_chains.emplace(key, std::move(chain)).first->second;
}

// The i-th installed stand-in of the chain's name, asking fontconfig only as far as needed; the
// one warning goes out when the list turns out to have none installed.
const FontBook::FontFile* FontBook::stand_in(Chain& c, std::size_t i) {
  const std::size_t listed = c.mapping ? c.mapping->substitutes.size() : 0;
  FcConfig* fc = config();
  while (c.files.size() <= i && c.asked < listed && fc) {
    const Substitute& s = c.mapping->substitutes[c.asked++];
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(s.family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(s.style));
    FontFile file = match(fc, pattern, &s);
    FcPatternDestroy(pattern);
    if (!file.file.empty()) c.files.push_back(std::move(file));
    if (c.asked == listed && c.files.empty()) {
      std::string tried;
      for (const Substitute& t : c.mapping->substitutes)
        tried += (tried.empty() ? "" : ", ") + std::string(t.family) + " " + t.style;
      warn("none of the fonts that stand in for \"" + c.name + "\" is installed (" + tried + ")",
           fallback(c));
    }
  }
  if (!c.mapping && !c.name.empty() && c.asked == 0) {
    c.asked = 1;  // warn once
    warn("no stand-in is known for the font \"" + c.name + "\"", fallback(c));
  }
  return i < c.files.size() ? &c.files[i] : nullptr;
}

const FontBook::FontFile& FontBook::fallback(Chain& c) {
  if (!c.fallback) {
    c.fallback.emplace();
    if (FcConfig* fc = config()) {
      FcPattern* pattern = plain_pattern(c.charset);
      *c.fallback = match(fc, pattern, nullptr);
      FcPatternDestroy(pattern);
    }
  }
  return *c.fallback;
}

TTF_Font* FontBook::open(const FontFile& file, int px) {
  const auto key = std::make_pair(file, px);
  if (const auto it = m_faces.find(key); it != m_faces.end()) return it->second;
  TTF_Font* face = TTF_OpenFontIndex(file.file.c_str(), px, file.index);
  if (face) {
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
  } else {
    std::fprintf(stderr, "keystorm: cannot open the font %s: %s\n", file.file.c_str(),
                 SDL_GetError());
  }
  m_faces.emplace(key, face);
  return face;
}

FontBook::FontFile FontBook::covering(std::string_view text, Charset charset) {
  FcConfig* fc = config();
  if (!fc) return {};
  FcCharSet* chars = FcCharSetCreate();
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = decode_utf8(text, at, &at);
    if (c >= 0x20) FcCharSetAddChar(chars, c);
  }
  FcPattern* pattern = plain_pattern(charset);
  FcPatternAddCharSet(pattern, FC_CHARSET, chars);
  FontFile file = match(fc, pattern, nullptr);
  FcPatternDestroy(pattern);
  FcCharSetDestroy(chars);
  return file;
}

TTF_Font* FontBook::face_for(const FontSpec& spec, std::string_view text) {
  Chain& c = chain(spec);
  const int px = pixel_size(spec);
  TTF_Font* first = nullptr;
  const auto try_file = [&](const FontFile& file) -> TTF_Font* {
    if (file.file.empty()) return nullptr;
    TTF_Font* face = open(file, px);
    if (!face) return nullptr;
    if (!first) first = face;
    return covers(face, text) ? face : nullptr;
  };
  for (std::size_t i = 0; const FontFile* file = stand_in(c, i); ++i) {
    if (TTF_Font* face = try_file(*file)) return face;
  }
  if (TTF_Font* face = try_file(fallback(c))) return face;
  if (TTF_Font* face = try_file(covering(text, spec.charset))) return face;
  return first;  // draws what it has
}

}  // namespace keystorm
