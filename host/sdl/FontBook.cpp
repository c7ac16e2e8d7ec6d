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

struct Mapping {
  std::string_view name;
  // The named font's ascent in ems, as Windows reports it (tmAscent / em).
  double ascent_em;
  std::array<Substitute, 2> substitutes;
};

// Packages: fonts-roboto-unhinted, fonts-open-sans, fonts-klee, fonts-ipaexfont-mincho,
// fonts-mplus, fonts-noto-cjk.
constexpr Mapping kMappings[] = {
    {"Arial Black", 1.10, {{{"Roboto", "Black"}, {"Open Sans", "ExtraBold"}}}},
    {"Impact", 1.01, {{{"Open Sans Condensed", "Bold"}, {"Roboto Condensed", "Bold"}}}},
    {"HG正楷書体-PRO", 0.88, {{{"Klee One", "Regular"}, {"IPAexMincho", "Regular"}}}},
    {"ＤＦＰ特太ゴシック体", 0.88, {{{"M PLUS 1", "Black"}, {"Noto Sans CJK JP", "Bold"}}}},
    {"MS UI Gothic", 0.88, {{{"M PLUS 1", "Regular"}, {"Noto Sans CJK JP", "Regular"}}}},
};

const Mapping* mapping_for(std::string_view name) {
  for (const Mapping& m : kMappings) {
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
  if (m_config) FcConfigDestroy(m_config);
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
  if (!m_config) m_config = FcInitLoadConfigAndFonts();
  return m_config;
}

std::vector<FontBook::FontFile> FontBook::substitutes(const FontSpec& spec) {
  const Chain& c = chain(spec);
  std::vector<FontFile> files = c.files;
  if (!c.fallback.file.empty()) files.push_back(c.fallback);
  return files;
}

const FontBook::Chain& FontBook::chain(const FontSpec& spec) {
  const auto key = std::make_pair(std::string(spec.name), spec.charset);
  if (const auto it = m_chains.find(key); it != m_chains.end()) return it->second;

  Chain chain;
  FcConfig* fc = config();
  const Mapping* mapping = mapping_for(spec.name);
  std::string tried;
  if (mapping && fc) {
    for (const Substitute& s : mapping->substitutes) {
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(s.family));
      FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(s.style));
      FontFile file = match(fc, pattern, &s);
      FcPatternDestroy(pattern);
      if (!file.file.empty()) chain.files.push_back(std::move(file));
      tried += (tried.empty() ? "" : ", ") + std::string(s.family) + " " + s.style;
    }
  }
  if (fc) {
    FcPattern* pattern = plain_pattern(spec.charset);
    chain.fallback = match(fc, pattern, nullptr);
    FcPatternDestroy(pattern);
  }
  if (chain.files.empty() && !spec.name.empty()) {
    const std::string instead = chain.fallback.file.empty()
                                    ? "no font at all is installed"
                                    : "drawing with " + chain.fallback.family + " instead";
    if (mapping) {
      std::fprintf(stderr,
                   "keystorm: none of the fonts that stand in for \"%s\" is installed (%s); %s\n",
                   std::string(spec.name).c_str(), tried.c_str(), instead.c_str());
    } else {
      std::fprintf(stderr, "keystorm: no stand-in is known for the font \"%s\"; %s\n",
                   std::string(spec.name).c_str(), instead.c_str());
    }
  }
  return m_chains.emplace(key, std::move(chain)).first->second;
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
  const Chain& c = chain(spec);
  const int px = pixel_size(spec);
  TTF_Font* first = nullptr;
  const auto try_file = [&](const FontFile& file) -> TTF_Font* {
    if (file.file.empty()) return nullptr;
    TTF_Font* face = open(file, px);
    if (!face) return nullptr;
    if (!first) first = face;
    return covers(face, text) ? face : nullptr;
  };
  for (const FontFile& file : c.files) {
    if (TTF_Font* face = try_file(file)) return face;
  }
  if (TTF_Font* face = try_file(c.fallback)) return face;
  if (TTF_Font* face = try_file(covering(text, spec.charset))) return face;
  return first;  // draws what it has
}

}  // namespace keystorm
