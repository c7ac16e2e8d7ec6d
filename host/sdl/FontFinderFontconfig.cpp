// Installed fonts on Linux, from fontconfig's list of faces.
#include <fontconfig/fontconfig.h>

#include <future>

#include "host/sdl/FontFinder.h"

namespace keystorm {
namespace {

const FcChar8* fc(const char* s) {
  return reinterpret_cast<const FcChar8*>(s);
}

class FontconfigFinder final : public FontFinder {
 public:
  ~FontconfigFinder() override {
    if (m_loading.valid()) m_config = m_loading.get();
    if (m_config) FcConfigDestroy(m_config);
  }

  void prepare() override {
    if (!m_config && !m_loading.valid())
      m_loading = std::async(std::launch::async, [] { return FcInitLoadConfigAndFonts(); });
  }

  // FcFontList compares the pattern's values as they are, with no substitution (unlike
  // FcFontMatch, which offers its best guess for any name).
  std::optional<InstalledFont> find(std::string_view family, std::string_view style) override {
    FcConfig* config = this->config();
    if (!config) return std::nullopt;
    const std::string f(family), s(style);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, fc(f.c_str()));
    FcPatternAddString(pattern, FC_STYLE, fc(s.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* faces = FcFontList(config, pattern, objects);
    std::optional<InstalledFont> found;
    for (int i = 0; faces && i < faces->nfont && !found; ++i) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(faces->fonts[i], FC_INDEX, 0, &index);
      // Only the face itself, not a named instance of a variable font.
      found = InstalledFont{reinterpret_cast<const char*>(file), index & 0xFFFF};
    }
    if (faces) FcFontSetDestroy(faces);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
  }

 private:
  FcConfig* config() {
    if (!m_config) m_config = m_loading.valid() ? m_loading.get() : FcInitLoadConfigAndFonts();
    return m_config;
  }

  std::future<FcConfig*> m_loading;
  FcConfig* m_config = nullptr;
};

}  // namespace

std::unique_ptr<FontFinder> make_font_finder() {
  return std::make_unique<FontconfigFinder>();
}

}  // namespace keystorm
