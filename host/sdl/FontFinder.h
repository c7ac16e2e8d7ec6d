// The FontFinder seam: finding installed fonts by their exact family and style, one
// implementation per platform, chosen by the build. On Linux fontconfig's list of installed faces
// (FontFinderLinux.cpp); on Windows the installed-fonts lists of the machine and of the user in
// the registry, and the fonts folder (FontFinderWindows.cpp); on the web none (FontFinderWeb.cpp).
// A new platform provides, in its FontFinder<Platform>.cpp, make_font_finder() and a FontFinder
// (a platform with no installed fonts finds none, as the web's does).
//
// A face counts only when it is installed under exactly that family and style (letter case
// aside): nothing is substituted, so a name that is not installed is simply not found, and the
// caller draws with its own built-in stand-in.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace keystorm {

struct InstalledFont {
  std::string file;  // the font file's path
  long index = 0;    // the face's index within a collection (.ttc)
};

class FontFinder {
 public:
  virtual ~FontFinder() = default;

  struct FontName {
    std::string_view family, style;
  };
  // Names that find() will be asked for: a finder may look them all up here at once, where each
  // look-up on its own would repeat its set-up. Optional: find() looks up by itself what was not
  // named here.
  virtual void prepare(std::span<const FontName> names) { (void)names; }

  // The installed face of this family and style ("Regular" for the plain face), if any.
  virtual std::optional<InstalledFont> find(std::string_view family, std::string_view style) = 0;
};

// The platform's finder.
std::unique_ptr<FontFinder> make_font_finder();

}  // namespace keystorm
