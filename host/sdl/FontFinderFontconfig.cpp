// Installed fonts on Linux, from fontconfig's list of faces.
//
// fontconfig's set-up (its configuration and the caches of every installed font) costs tens of
// milliseconds and over a megabyte. The program asks for a handful of names only, all known at
// start-up: prepare() looks them all up on a helper thread while SDL connects to the display, and
// then lets fontconfig go again, so that its memory is given back before the windows take theirs.
#include <fontconfig/fontconfig.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <future>
#include <map>
#include <utility>
#include <vector>

#include "host/sdl/FontFinder.h"

namespace keystorm {
namespace {

using Key = std::pair<std::string, std::string>;  // family, style
using Found = std::map<Key, std::optional<InstalledFont>>;

const FcChar8* fc(const std::string& s) {
  return reinterpret_cast<const FcChar8*>(s.c_str());
}

// FcFontList compares the pattern's values as they are, with no substitution (unlike
// FcFontMatch, which offers its best guess for any name).
std::optional<InstalledFont> list(FcConfig* config, const Key& key) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, fc(key.first));
  FcPatternAddString(pattern, FC_STYLE, fc(key.second));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* faces = FcFontList(config, pattern, objects);
  std::optional<InstalledFont> found;
  for (int i = 0; faces && i < faces->nfont && !found; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(faces->fonts[i], FC_INDEX, 0, &index);
    // The face itself, not a named instance of a variable font.
    found = InstalledFont{reinterpret_cast<const char*>(file), index & 0xFFFF};
  }
  if (faces) FcFontSetDestroy(faces);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

Found look_up(const std::vector<Key>& keys) {
  Found found;
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    for (const Key& key : keys) found[key] = list(config, key);
    FcConfigDestroy(config);
  }
  return found;
}

class FontconfigFinder final : public FontFinder {
 public:
  ~FontconfigFinder() override {
    if (m_loading.valid()) m_loading.wait();
  }

  void prepare(std::span<const FontName> names) override {
    if (m_loading.valid() || !m_found.empty()) return;
    std::vector<Key> keys;
    for (const FontName& n : names) keys.emplace_back(n.family, n.style);
#if defined(__GLIBC__)
    // The helper thread would otherwise get a malloc arena of its own, and what fontconfig frees
    // there (about 400 kB) could never serve the windows' allocations on the main thread: with
    // one arena for the program it does, and the peak memory is that much lower.
    mallopt(M_ARENA_MAX, 1);
#endif
    m_loading = std::async(std::launch::async, [keys = std::move(keys)] { return look_up(keys); });
  }

  std::optional<InstalledFont> find(std::string_view family, std::string_view style) override {
    if (m_loading.valid()) m_found = m_loading.get();
    const Key key(family, style);
    if (const auto it = m_found.find(key); it != m_found.end()) return it->second;
    // Not asked for in advance: a look-up of its own.
    Found one = look_up({key});
    m_found.merge(one);
    return m_found[key];
  }

 private:
  std::future<Found> m_loading;
  Found m_found;
};

}  // namespace

std::unique_ptr<FontFinder> make_font_finder() {
  return std::make_unique<FontconfigFinder>();
}

}  // namespace keystorm
