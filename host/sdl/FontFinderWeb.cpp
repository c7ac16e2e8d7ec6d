// The web: a page sees no installed fonts, so every name draws in its built-in stand-in.
#include "host/sdl/FontFinder.h"

namespace keystorm {
namespace {

class NoFonts final : public FontFinder {
 public:
  std::optional<InstalledFont> find(std::string_view, std::string_view) override {
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<FontFinder> make_font_finder() {
  return std::make_unique<NoFonts>();
}

}  // namespace keystorm
