#include "host/sdl/FontBook.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "host/Picture.h"
#include "host/sdl/LineBreak.h"

namespace keystorm {

struct FontBook::Mapping {
  std::string_view name;   // as the layouts write it, and its family when installed
  std::string_view style;  // its style when installed
  // The named font's ascent in ems, as Windows reports it (tmAscent / em).
  double ascent_em;
  std::string_view built_in;  // the stand-in, under assets/
};

namespace {

// The stand-ins and their licences: assets/fonts and licenses/.
constexpr std::string_view kRobotoBlack = "fonts/Roboto-Black.ttf";
constexpr std::string_view kOpenSansCondBold = "fonts/OpenSans-CondBold.ttf";
constexpr std::string_view kKleeOneSemiBold = "fonts/KleeOne-SemiBold.ttf";
constexpr std::string_view kMplus1Black = "fonts/Mplus1-Black.otf";
constexpr std::string_view kMplus1Regular = "fonts/Mplus1-Regular.otf";

constexpr FontBook::Mapping kMappings[] = {
    {"Arial Black", "Regular", 1.10, kRobotoBlack},
    {"Impact", "Regular", 1.01, kOpenSansCondBold},
    {"HG正楷書体-PRO", "Regular", 0.88, kKleeOneSemiBold},
    {"ＤＦＰ特太ゴシック体", "Regular", 0.88, kMplus1Black},
    {"MS UI Gothic", "Regular", 0.88, kMplus1Regular},
};

// Below this size Klee One's strokes are about a pixel wide, and a white text in it reads grey:
// its every stroke lands on two half-covered pixels. Emboldened (SDL2_ttf's bold style, which
// widens the outlines and, as built here, keeps the advances, so lines break where they did:
// third_party/SDL2_ttf/README.md) its strokes cover whole pixels and show the label's own colour.
constexpr int kKleeEmboldenBelowPx = 20;

// Tried in this order for a text its own font cannot draw: the plain face first.
constexpr std::string_view kBuiltIn[] = {kMplus1Regular, kRobotoBlack, kOpenSansCondBold,
                                         kKleeOneSemiBold, kMplus1Black};

const FontBook::Mapping* mapping_for(std::string_view name) {
  for (const FontBook::Mapping& m : kMappings) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

FontBook::Source built_in(std::string_view name) {
  return {std::string(name), 0, true};
}

}  // namespace

std::span<const std::string_view> built_in_fonts() {
  return kBuiltIn;
}

bool covers(TTF_Font* face, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = decode_utf8(text, at, &at);
    if (c < 0x20) continue;
    if (!TTF_GlyphIsProvided32(face, c)) return false;
  }
  return true;
}

FontBook::FontBook(std::unique_ptr<FontFinder> finder) : m_finder(std::move(finder)) {}

FontBook::~FontBook() {
  for (auto& [key, face] : m_faces) {
    if (face) TTF_CloseFont(face);
  }
}

void FontBook::prepare() {
  if (!m_finder) return;
  std::vector<FontFinder::FontName> names;
  for (const Mapping& m : kMappings) names.push_back({m.name, m.style});
  m_finder->prepare(names);
}

int FontBook::pixel_size(const FontSpec& spec, int scale) {
  const double points = spec.points > 0 ? spec.points : 8.25;
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0 * scale)));
}

double FontBook::baseline_em(const FontSpec& spec, TTF_Font* face, int scale) const {
  if (const Mapping* m = mapping_for(spec.name)) return m->ascent_em;
  return face ? double(TTF_FontAscent(face)) / pixel_size(spec, scale) : 0.9;
}

const FontBook::Source& FontBook::source(const FontSpec& spec) {
  if (const auto it = m_sources.find(spec.name); it != m_sources.end()) return it->second;
  const Mapping* m = mapping_for(spec.name);
  Source source = built_in(m ? m->built_in : kMplus1Regular);
  if (m && m_finder) {
    if (auto installed = m_finder->find(m->name, m->style))
      source = {std::move(installed->file), installed->index, false};
  }
  return m_sources.emplace(std::string(spec.name), std::move(source)).first->second;
}

void FontBook::set_up(TTF_Font* face) {
  TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
  TTF_SetFontKerning(face, 0);
}

TTF_Font* FontBook::open(const Source& source, int px) {
  const auto key = std::make_pair(source, px);
  if (const auto it = m_faces.find(key); it != m_faces.end()) return it->second;
  TTF_Font* face = nullptr;
  if (!source.built_in) {
    face = TTF_OpenFontIndex(source.file.c_str(), px, source.index);
  } else if (const Asset* asset = find_asset(source.file)) {
    SDL_RWops* bytes =
        SDL_RWFromConstMem(asset->bytes.data(), static_cast<int>(asset->bytes.size()));
    if (bytes) face = TTF_OpenFontIndexRW(bytes, 1, px, source.index);
  }
  if (face) {
    set_up(face);
    if (source.built_in && source.file == kKleeOneSemiBold && px < kKleeEmboldenBelowPx)
      TTF_SetFontStyle(face, TTF_STYLE_BOLD);
  } else {
    std::fprintf(stderr, "keystorm: cannot open the font %s: %s\n", source.file.c_str(),
                 SDL_GetError());
  }
  m_faces.emplace(key, face);
  return face;
}

TTF_Font* FontBook::face_for(const FontSpec& spec, std::string_view text, int scale) {
  const int px = pixel_size(spec, scale);
  TTF_Font* own = open(source(spec), px);
  if (own && covers(own, text)) return own;
  TTF_Font* first = own;
  for (const std::string_view name : kBuiltIn) {
    TTF_Font* face = open(built_in(name), px);
    if (!face) continue;
    if (!first) first = face;
    if (covers(face, text)) return face;
  }
  return first;  // draws what it has
}

}  // namespace keystorm
