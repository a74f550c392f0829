// Drawing helpers of the artwork generator: Cairo canvases, grey masks, the shared palette, and the
// package under construction with the previews of its pictures.
// Invariants:
// - Everything is drawn from code with fixed numbers and fixed fonts, so two runs give the same bytes.
// - Pictures are held top row first; only the packer decides how rows are stored.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "resources/tools/ImageWrite.h"
#include "resources/tools/PackageWriter.h"

namespace QuorArt {

using Quor::ePackBlob;
using Quor::stPixels_t;

// [Palette] One flat, dark style for every piece: surfaces in cool greys, one blue accent, and the
// signal colours of the icons.
struct stRgb_t {
  int r, g, b;
};
namespace Palette {
constexpr stRgb_t kInk{24, 27, 34};      // deepest background
constexpr stRgb_t kSurface{36, 40, 50};  // panels, tips
constexpr stRgb_t kRaised{50, 56, 69};   // raised parts, buttons
constexpr stRgb_t kLine{78, 86, 104};    // borders
constexpr stRgb_t kText{232, 235, 241};
constexpr stRgb_t kMuted{150, 159, 178};
constexpr stRgb_t kAccent{61, 139, 253};
constexpr stRgb_t kAccentDeep{37, 99, 235};
constexpr stRgb_t kGreen{47, 179, 110};
constexpr stRgb_t kRed{229, 72, 77};
constexpr stRgb_t kAmber{245, 165, 36};
constexpr stRgb_t kPurple{139, 92, 246};
constexpr stRgb_t kTeal{20, 170, 150};
constexpr stRgb_t kUser{112, 122, 140};
constexpr stRgb_t kWhite{255, 255, 255};
}  // namespace Palette

stRgb_t Mix(stRgb_t a, stRgb_t b, double t);

// [Canvas] An ARGB Cairo surface and its context.
class CCanvas {
 public:
  CCanvas(int width, int height);
  ~CCanvas();
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  cairo_t* cr() const { return m_cr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The colours with alpha taken away: over black where nothing was drawn.
  stPixels_t Pixels() const;
  // The alpha of every pixel, 0 to 1, top row first.
  std::vector<float> Alpha() const;

 private:
  int m_width, m_height;
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};

void SetColor(cairo_t* cr, stRgb_t c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Paints the whole canvas (within the clip) with a linear gradient from (x0, y0) to (x1, y1).
void PaintGradient(cairo_t* cr, double x0, double y0, double x1, double y1, stRgb_t from, stRgb_t to);
// The fixed text face of every picture.
void UseFont(cairo_t* cr, double size, bool bold);
// Text with its left end at x and its baseline at y; answers its advance.
double ShowText(cairo_t* cr, const std::string& text, double x, double y);
double TextWidth(cairo_t* cr, const std::string& text);
// Text centred on x.
void ShowTextCentred(cairo_t* cr, const std::string& text, double x, double y);

// [Masks] Grey weights 0 to 1, top row first.
struct stMask_t {
  int width = 0, height = 0;
  std::vector<float> v;

  stMask_t() = default;
  stMask_t(int w, int h) : width(w), height(h), v((size_t)w * h, 0.f) {}
  float& At(int x, int y) { return v[(size_t)y * width + x]; }
  float At(int x, int y) const { return v[(size_t)y * width + x]; }
  float Get(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0.f : At(x, y); }
};

stMask_t MaskOf(const CCanvas& canvas);
// The coverage of whatever draw fills or strokes on a clear canvas of w x h.
template <class F>
stMask_t Shape(int w, int h, F draw) {
  CCanvas c(w, h);
  cairo_set_source_rgb(c.cr(), 1, 1, 1);
  draw(c.cr());
  return MaskOf(c);
}
stMask_t Blur(const stMask_t& m, int radius);  // three box passes, close to a Gaussian
stMask_t Shift(const stMask_t& m, int dx, int dy);
stMask_t Scale(const stMask_t& m, float factor);
stMask_t Max(const stMask_t& a, const stMask_t& b);
stMask_t Minus(const stMask_t& a, const stMask_t& b);  // a where b is not
stMask_t Crop(const stMask_t& m, int x, int y, int w, int h);
// The mask as a grey picture (blue = green = red = weight x 255).
stPixels_t GreyPicture(const stMask_t& m);

// [Package] A package under construction; every picture also goes to the previews.
struct stPreview_t {
  std::string name;
  stPixels_t picture;
};

class CArtPackage {
 public:
  CArtPackage(const std::string& name, bool header);

  const std::string& Name() const { return m_name; }
  Quor::CPackageWriter& Writer() { return m_writer; }
  void Value(const std::string& key, const std::string& value) { m_writer.AddValue(key, value); }
  void Int(const std::string& key, int value) { m_writer.AddInt(key, value); }
  void Point(const std::string& key, int x, int y) { m_writer.AddPoint(key, x, y); }
  void Color(const std::string& key, stRgb_t c) { m_writer.AddColor(key, c.r, c.g, c.b); }
  void Bool(const std::string& key, bool v) { m_writer.AddBool(key, v); }
  // A 24-bit BMP picture; topRowStoredFirst for skins whose users count stored rows from the top.
  void Picture(const std::string& key, const stPixels_t& picture, ePackBlob store = ePackBlob::kAuto,
               bool topRowStoredFirst = false);
  void Mask(const std::string& key, const stMask_t& mask, bool topRowStoredFirst = false) {
    Picture(key, GreyPicture(mask), ePackBlob::kAuto, topRowStoredFirst);
  }
  void Jpeg(const std::string& key, const stPixels_t& picture, int quality);
  // A picture shown only in the previews: how the package's pieces look when put together.
  void Demo(const std::string& name, const stPixels_t& picture) { m_previews.push_back({name, picture}); }

  const std::vector<stPreview_t>& Previews() const { return m_previews; }
  // The package's bytes; the process ends with a message when the packer refused anything.
  std::vector<uint8_t> Build();

 private:
  void Check(bool ok);

  std::string m_name;
  Quor::CPackageWriter m_writer;
  std::vector<stPreview_t> m_previews;
};

// [Composition] The toolkit's weighted blends, for the demo pictures: out = out x (1 - w) + c x w.
void BlendColor(stPixels_t& target, const stMask_t& weights, stRgb_t color, int atX = 0, int atY = 0);
void BlendPicture(stPixels_t& target, const stPixels_t& source, const stMask_t& mask, int atX = 0,
                  int atY = 0);
stPixels_t Filled(int w, int h, stRgb_t c);
// Copies p onto target with its top-left corner at (x, y), clipped to target.
void Paste(stPixels_t& target, const stPixels_t& p, int x, int y);
// Pictures side by side on a background, for the previews.
stPixels_t Row(const std::vector<stPixels_t>& pictures, int gap, stRgb_t background);
stPixels_t Column(const std::vector<stPixels_t>& pictures, int gap, stRgb_t background);
stPixels_t Magnify(const stPixels_t& p, int factor);

}  // namespace QuorArt
