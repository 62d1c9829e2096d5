#include "engine/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifdef WHISKERS_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/warmup.h"

namespace wk {

namespace {
struct FontState {
  std::string regular, bold;
  bool resolved = false;
  bool ok = false;
  bool logged = false;
  // Faces open by (pixel size, bold, outline), the few used last: each holds its own glyph cache
  // and shaping tables (hundreds of kilobytes), and a run meets about forty sizes; one face set to
  // each size in turn would lose its glyphs at every switch (a popup whose texts alternate sizes
  // then takes tens of milliseconds to lay out).
  // A face re-sized for another key keeps what its first text set up (the hinter's analysis of
  // the font, most of a millisecond); it loses only its glyphs, which a new face would not have.
  struct Face {
    TTF_Font* font = nullptr;
    uint64_t used = 0;
    bool boldFile = false;  // opened from the bold file (not the regular one emboldened)
  };
  std::map<std::tuple<int, bool, int>, Face> open;
  uint64_t uses = 0;
};
FontState& S() {
  static auto* s = new FontState();
  return *s;
}

// Through SDL, so that a font inside an Android package counts too.
constexpr const char* kShippedRegular = "fonts/DejaVuSans.ttf";
constexpr const char* kShippedBold = "fonts/DejaVuSans-Bold.ttf";

bool Exists(const std::string& p) {
  if (p.empty()) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) return false;
  SDL_RWops* rw = SDL_RWFromFile(p.c_str(), "rb");
  if (rw) SDL_RWclose(rw);
  return rw != nullptr;
}

#ifdef WHISKERS_HAVE_FONTCONFIG
std::string FontconfigMatch(const char* pattern) {
  if (!FcInit()) return {};
  std::string file;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return {};
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<const char*>(f);
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return file;
}
#endif

void Resolve() {
  FontState& s = S();
  if (s.resolved) return;
  s.resolved = true;
  if (s.regular.empty()) {
    if (const char* env = std::getenv("WHISKERS_FONT"); env && *env) {
      s.regular = env;
      std::filesystem::path p(env);
      auto sibling = (p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string())).string();
      s.bold = Exists(sibling) ? sibling : std::string();
    } else if (const std::string shipped = Assets::Resolve(kShippedRegular); Exists(shipped)) {
      // The game's own copy first: the same glyphs on every machine, and phones have no other.
      s.regular = shipped;
      s.bold = Assets::Resolve(kShippedBold);
    } else {
#ifdef WHISKERS_HAVE_FONTCONFIG
      s.regular = FontconfigMatch("DejaVu Sans:style=Book");
      s.bold = FontconfigMatch("DejaVu Sans:style=Bold");
      FcFini();  // nothing of fontconfig is kept; its caches would show as leaks at exit
#else
      s.regular = shipped;
#endif
    }
  }
  if (!Exists(s.bold)) s.bold = s.regular;
  s.ok = Exists(s.regular);
  if (s.ok && !TTF_WasInit() && TTF_Init() != 0) s.ok = false;
  if (s.ok) {
    // A file that exists but does not open is as missing as one that does not exist.
    if (TTF_Font* f = TTF_OpenFont(s.regular.c_str(), 16)) TTF_CloseFont(f);
    else s.ok = false;
  }
  if (!s.ok && !s.logged) {
    s.logged = true;
    DeviceLog::Error("Font: DejaVu Sans not found (" +
                     (s.regular.empty() ? std::string("neither shipped nor a fontconfig match") : s.regular) +
                     "); texts are not drawn. Ship assets/" + kShippedRegular +
                     ", install fonts-dejavu-core or set WHISKERS_FONT to a .ttf file.");
  }
}

constexpr size_t kFacesKept = 12;

TTF_Font* Open(int px, bool bold, int outline) {
  Resolve();
  FontState& s = S();
  if (!s.ok) return nullptr;
  px = std::clamp(px, 1, 512);
  outline = std::clamp(outline, 0, 64);
  const auto key = std::make_tuple(px, bold, outline);
  if (auto it = s.open.find(key); it != s.open.end()) {
    it->second.used = ++s.uses;
    return it->second.font;
  }
  const bool boldFile = bold && s.bold != s.regular;
  // Bold files are the real bold face; the regular file stands in for a missing one, emboldened.
  const int style = bold && !boldFile ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
  if (s.open.size() >= kFacesKept) {
    // Never the face used last: a text being laid out may still hold it (an outlined text
    // measures itself on the plain face).
    auto oldest = s.open.end();
    for (auto it = s.open.begin(); it != s.open.end(); ++it)
      if (it->second.font && it->second.boldFile == boldFile && it->second.used != s.uses &&
          (oldest == s.open.end() || it->second.used < oldest->second.used))
        oldest = it;
    if (oldest != s.open.end()) {
      FontState::Face face = oldest->second;
      s.open.erase(oldest);
      TTF_SetFontOutline(face.font, outline);
      if (TTF_SetFontSize(face.font, px) == 0) {
        TTF_SetFontStyle(face.font, style);
        face.used = ++s.uses;
        s.open[key] = face;
        return face.font;
      }
      TTF_CloseFont(face.font);
    } else {
      oldest = std::min_element(s.open.begin(), s.open.end(),
                                [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
      if (oldest->second.font) TTF_CloseFont(oldest->second.font);
      s.open.erase(oldest);
    }
  }
  TTF_Font* f = TTF_OpenFont((boldFile ? s.bold : s.regular).c_str(), px);
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontStyle(f, style);
  }
  s.open[key] = {f, ++s.uses, boldFile};
  return f;
}

// Wrapped rendering makes the surface as wide as the wrap width; a text that fits on one line is
// rendered tight instead, so its measured size is its own.
bool FitsOneLine(const std::string& utf8, const Font::Style& st) {
  if (st.wrapWidth <= 0) return utf8.find('\n') == std::string::npos;
  if (utf8.find('\n') != std::string::npos) return false;
  TTF_Font* f = Open(st.pixelSize, st.bold, 0);
  int w = 0, h = 0;
  return f && TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0 && w <= st.wrapWidth;
}

int WrapAlign(TextAlignH a) {
  switch (a) {
    case TextAlignH::Left: return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlignH::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_CENTER;
  }
}

SDL_Surface* RenderSurface(const std::string& utf8, const Font::Style& st, int outline) {
  if (utf8.empty()) return nullptr;
  TTF_Font* f = Open(st.pixelSize, st.bold, outline);
  if (!f) return nullptr;
  SDL_Color white{255, 255, 255, 255};
  if (FitsOneLine(utf8, st)) return TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
  TTF_SetFontWrappedAlign(f, WrapAlign(st.align));
  // The outline face is wider by the outline on each side.
  int wrap = st.wrapWidth > 0 ? st.wrapWidth + 2 * outline : 0;
  return TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), white, static_cast<Uint32>(wrap));
}
}  // namespace

void Font::SetPaths(const std::string& regular, const std::string& bold) {
  Shutdown();
  FontState& s = S();
  s.regular = regular;
  s.bold = bold;
  s.resolved = false;
  s.logged = false;
}

bool Font::Available() {
  Resolve();
  return S().ok;
}

std::string Font::regularPath() {
  Resolve();
  return S().regular;
}

std::string Font::boldPath() {
  Resolve();
  return S().bold;
}

TexturePtr Font::Render(const std::string& utf8, const Style& s) {
  SDL_Surface* surf = RenderSurface(utf8, s, s.outline);
  if (!surf) return nullptr;
  TexturePtr t = Texture::FromSurface(surf);
  SDL_FreeSurface(surf);
  return t;
}

Vec2 Font::Measure(const std::string& utf8, const Style& s) {
  if (utf8.empty()) return {0, 0};
  TTF_Font* f = Open(s.pixelSize, s.bold, 0);
  if (!f) return {0, 0};
  if (FitsOneLine(utf8, s)) {
    int w = 0, h = 0;
    TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  SDL_Surface* surf = RenderSurface(utf8, s, 0);
  if (!surf) return {0, 0};
  Vec2 out{static_cast<float>(surf->w), static_cast<float>(surf->h)};
  SDL_FreeSurface(surf);
  return out;
}

const Text::Cache* Font::Layout(Text& t, float outputScale) {
  if (t.text.empty() || !Available()) return nullptr;
  float k = std::max(outputScale, 0.05f);
  int px = std::max(1, static_cast<int>(std::lround(t.fontSize * k)));
  int wrapW = 0;
  if (t.wrap)
    if (auto* r = t.node()->GetComponent<UIRect>()) wrapW = std::max(1, static_cast<int>(std::lround(r->size.x * k)));
  int outline = t.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * k))) : 0;
  auto& c = t.cache;
  if (c && c->text == t.text && c->pixelSize == px && c->wrapWidth == wrapW && c->outline == outline &&
      c->bold == t.bold && c->align == t.alignH && c->scale == k)
    return c->glyphs ? c.get() : nullptr;
  if (!c) c = std::make_shared<Text::Cache>();
  c->text = t.text;
  c->pixelSize = px;
  c->wrapWidth = wrapW;
  c->outline = outline;
  c->bold = t.bold;
  c->align = t.alignH;
  c->scale = k;
  Style st;
  st.pixelSize = px;
  st.bold = t.bold;
  st.wrapWidth = wrapW;
  st.align = t.alignH;
  c->glyphs = Render(t.text, st);
  c->outlined = nullptr;
  if (outline > 0 && c->glyphs) {
    st.outline = outline;
    c->outlined = Render(t.text, st);
  }
  c->size = c->glyphs ? Vec2{c->glyphs->width() / k, c->glyphs->height() / k} : Vec2{0, 0};
  return c->glyphs ? c.get() : nullptr;
}

void Font::QueueWarmup() {
  // Mostly bold: nearly every text of the game is.
  for (size_t i = 0; i < kFacesKept; ++i)
    Warmup::Add([i] {
      FontState& s = S();
      if (s.open.size() >= kFacesKept) return;
      // Sizes no text asks for, so each job opens a face of its own; a text re-sizes it later.
      const int px = 5 + static_cast<int>(i);
      if (TTF_Font* f = Open(px, i + 2 < kFacesKept, 0)) {
        SDL_FreeSurface(TTF_RenderUTF8_Blended(f, "0", SDL_Color{255, 255, 255, 255}));
      }
    });
}

void Font::Shutdown() {
  FontState& s = S();
  if (TTF_WasInit())
    for (auto& [k, face] : s.open)
      if (face.font) TTF_CloseFont(face.font);
  s.open.clear();
}

}  // namespace wk
