// Fonts: DejaVu Sans regular and bold. Found, first that applies: SetPaths; WHISKERS_FONT (a
// .ttf, its "-Bold" sibling for bold); the shipped copy in the assets (fonts/DejaVuSans.ttf,
// fonts/DejaVuSans-Bold.ttf); fontconfig where the build has it. Opened per pixel size (the few
// used last stay open) and rendered into textures. A missing font gives one error line and
// texts are skipped; nothing crashes.
#pragma once
#include <string>

#include "engine/graphics.h"
#include "engine/ui.h"

namespace wk {

class Font {
 public:
  /// Overrides the font files (empty bold: the regular file is used for bold too).
  /// Forgets any earlier lookup, including a failed one.
  static void SetPaths(const std::string& regular, const std::string& bold = "");
  /// True once a font file is known and opens; the first failure logs one line.
  static bool Available();
  static std::string regularPath();
  static std::string boldPath();

  struct Style {
    int pixelSize = 48;
    bool bold = false;
    int outline = 0;        ///< outline width in pixels (0: plain glyphs)
    int wrapWidth = 0;      ///< pixels; 0: no wrapping
    TextAlignH align = TextAlignH::Center;
  };
  /// White glyphs on transparent (colour them with the vertex colour); nullptr if the font is
  /// missing or the text is empty.
  static TexturePtr Render(const std::string& utf8, const Style& s);
  /// Pixel size of the rendered text ({0, 0} without a font).
  static Vec2 Measure(const std::string& utf8, const Style& s);
  /// Lays out and renders a Text for an output of `outputScale` pixels per canvas unit, reusing
  /// the text's cache while nothing changed. nullptr if there is nothing to draw.
  static const Text::Cache* Layout(Text& t, float outputScale = 1);
  /// Queues warm-up jobs that open the faces kept, one a job, each with a glyph drawn: a face's
  /// first text costs most of a millisecond, a face re-sized for another text a tenth of that,
  /// so the first screen's texts do not pay it all in one frame.
  static void QueueWarmup();
  /// Closes every open font (before TTF_Quit); later calls reopen them.
  static void Shutdown();
};

/// A Text's rendered form.
struct Text::Cache {
  // what it was made from
  std::string text;
  int pixelSize = 0, wrapWidth = 0, outline = 0;
  bool bold = false;
  TextAlignH align = TextAlignH::Center;
  // what it is
  TexturePtr glyphs;   ///< white glyphs
  TexturePtr outlined; ///< white outline glyphs (null without outline), 2*outline px larger
  Vec2 size;           ///< canvas units of `glyphs`
  float scale = 1;     ///< output pixels per canvas unit it was made for
};

}  // namespace wk
