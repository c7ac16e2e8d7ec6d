// Installed fonts on Linux, from fontconfig's list of faces.
//
// The program asks only whether a handful of fonts are installed, all named at start-up, so
// prepare() looks them all up at once and lets fontconfig go again before the windows open.
//
// fontconfig's usual set-up (FcInitLoadConfigAndFonts) reads its whole configuration: some fifty
// files of rules for matching, substituting and rendering fonts, none of which a look-up by exact
// name uses, and reading them took twice as long as reading the font caches themselves, all before
// the first frame. So the finder gives fontconfig a configuration of its own instead: the font
// folders of fontconfig's standard configuration (the system's, the local ones and the player's
// own), the same caches, and the files in which an administrator or a player adds folders of
// their own (local.conf and the player's fonts.conf). Where FONTCONFIG_FILE or FONTCONFIG_PATH
// names a configuration, that one is read as it stands.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "host/sdl/FontFinder.h"

namespace keystorm {
namespace {

using Key = std::pair<std::string, std::string>;  // family, style
using Found = std::map<Key, std::optional<InstalledFont>>;

constexpr const char* kFolders = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <include ignore_missing="yes">/etc/fonts/local.conf</include>
  <include ignore_missing="yes" prefix="xdg">fontconfig/fonts.conf</include>
  <include ignore_missing="yes">~/.fonts.conf</include>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
</fontconfig>
)";

const FcChar8* fc(const char* s) {
  return reinterpret_cast<const FcChar8*>(s);
}

bool configured_elsewhere() {
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

FcConfig* load_config() {
  if (configured_elsewhere()) return FcInitLoadConfigAndFonts();
  FcConfig* config = FcConfigCreate();
  if (!config) return nullptr;
  if (!FcConfigParseAndLoadFromMemory(config, fc(kFolders), FcTrue) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

// FcFontList compares the pattern's values as they are, with no substitution (unlike
// FcFontMatch, which offers its best guess for any name).
std::optional<InstalledFont> list(FcConfig* config, const Key& key) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, fc(key.first.c_str()));
  FcPatternAddString(pattern, FC_STYLE, fc(key.second.c_str()));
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
  FcConfig* config = load_config();
  for (const Key& key : keys) found[key] = config ? list(config, key) : std::nullopt;
  if (config) FcConfigDestroy(config);
  return found;
}

class FontconfigFinder final : public FontFinder {
 public:
  void prepare(std::span<const FontName> names) override {
    std::vector<Key> keys;
    for (const FontName& n : names) {
      Key key(n.family, n.style);
      if (!m_found.contains(key)) keys.push_back(std::move(key));
    }
    if (!keys.empty()) m_found.merge(look_up(keys));
  }

  std::optional<InstalledFont> find(std::string_view family, std::string_view style) override {
    const Key key(family, style);
    if (const auto it = m_found.find(key); it != m_found.end()) return it->second;
    // Not asked for in advance: a look-up of its own.
    m_found.merge(look_up({key}));
    return m_found[key];
  }

 private:
  Found m_found;
};

}  // namespace

std::unique_ptr<FontFinder> make_font_finder() {
  return std::make_unique<FontconfigFinder>();
}

}  // namespace keystorm
