// Drawing helpers of the artwork generator: canvases, masks, packages and demo compositions.
#include "resources/artwork/Art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace QuorArt {

stRgb_t Mix(stRgb_t a, stRgb_t b, double t) {
  auto m = [t](int x, int y) { return (int)std::lround(x + (y - x) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// [Canvas]

CCanvas::CCanvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
  cairo_font_options_t* options = cairo_font_options_create();
  // No hinting: glyph shapes then depend on the font alone, not on the machine's settings.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(m_cr, options);
  cairo_font_options_destroy(options);
}

CCanvas::~CCanvas() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
}

stPixels_t CCanvas::Pixels() const {
  cairo_surface_flush(m_surface);
  stPixels_t p(m_width, m_height);
  const unsigned char* data = cairo_image_surface_get_data(m_surface);
  int stride = cairo_image_surface_get_stride(m_surface);
  for (int y = 0; y < m_height; y++) {
    for (int x = 0; x < m_width; x++) {
      uint32_t argb = *(const uint32_t*)(data + (size_t)y * stride + x * 4);
      unsigned a = argb >> 24;
      uint8_t* out = p.At(x, y);
      for (int c = 0; c < 3; c++) {
        unsigned v = (argb >> (16 - 8 * c)) & 0xFF;
        out[c] = (uint8_t)(a ? std::min(255u, (v * 255 + a / 2) / a) : 0);
      }
    }
  }
  return p;
}

std::vector<float> CCanvas::Alpha() const {
  cairo_surface_flush(m_surface);
  std::vector<float> a((size_t)m_width * m_height);
  const unsigned char* data = cairo_image_surface_get_data(m_surface);
  int stride = cairo_image_surface_get_stride(m_surface);
  for (int y = 0; y < m_height; y++) {
    for (int x = 0; x < m_width; x++) {
      a[(size_t)y * m_width + x] =
          (float)(*(const uint32_t*)(data + (size_t)y * stride + x * 4) >> 24) / 255.f;
    }
  }
  return a;
}

void SetColor(cairo_t* cr, stRgb_t c, double alpha) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void PaintGradient(cairo_t* cr, double x0, double y0, double x1, double y1, stRgb_t from, stRgb_t to) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, from.r / 255.0, from.g / 255.0, from.b / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, to.r / 255.0, to.g / 255.0, to.b / 255.0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

void UseFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

double ShowText(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
  return TextWidth(cr, text);
}

void ShowTextCentred(cairo_t* cr, const std::string& text, double x, double y) {
  ShowText(cr, text, x - TextWidth(cr, text) / 2, y);
}

// [Masks]

stMask_t MaskOf(const CCanvas& canvas) {
  stMask_t m(canvas.Width(), canvas.Height());
  m.v = canvas.Alpha();
  return m;
}

stMask_t Blur(const stMask_t& m, int radius) {
  if (radius <= 0) return m;
  stMask_t a = m, b(m.width, m.height);
  const float n = 2.f * radius + 1.f;
  for (int pass = 0; pass < 3; pass++) {
    for (int y = 0; y < m.height; y++) {
      for (int x = 0; x < m.width; x++) {
        float s = 0;
        for (int k = -radius; k <= radius; k++) s += a.Get(x + k, y);
        b.At(x, y) = s / n;
      }
    }
    for (int y = 0; y < m.height; y++) {
      for (int x = 0; x < m.width; x++) {
        float s = 0;
        for (int k = -radius; k <= radius; k++) s += b.Get(x, y + k);
        a.At(x, y) = s / n;
      }
    }
  }
  return a;
}

stMask_t Shift(const stMask_t& m, int dx, int dy) {
  stMask_t out(m.width, m.height);
  for (int y = 0; y < m.height; y++) {
    for (int x = 0; x < m.width; x++) out.At(x, y) = m.Get(x - dx, y - dy);
  }
  return out;
}

stMask_t Scale(const stMask_t& m, float factor) {
  stMask_t out = m;
  for (float& v : out.v) v = std::min(1.f, v * factor);
  return out;
}

stMask_t Max(const stMask_t& a, const stMask_t& b) {
  stMask_t out = a;
  for (size_t i = 0; i < out.v.size(); i++) out.v[i] = std::max(a.v[i], b.v[i]);
  return out;
}

stMask_t Minus(const stMask_t& a, const stMask_t& b) {
  stMask_t out = a;
  for (size_t i = 0; i < out.v.size(); i++) out.v[i] = std::max(0.f, a.v[i] - b.v[i]);
  return out;
}

stMask_t Crop(const stMask_t& m, int x0, int y0, int w, int h) {
  stMask_t out(w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) out.At(x, y) = m.Get(x0 + x, y0 + y);
  }
  return out;
}

stPixels_t GreyPicture(const stMask_t& m) {
  stPixels_t p(m.width, m.height);
  for (int y = 0; y < m.height; y++) {
    for (int x = 0; x < m.width; x++) {
      auto g = (uint8_t)std::lround(std::clamp(m.At(x, y), 0.f, 1.f) * 255.f);
      uint8_t* o = p.At(x, y);
      o[0] = o[1] = o[2] = g;
    }
  }
  return p;
}

// [Package]

CArtPackage::CArtPackage(const std::string& name, bool header) : m_name(name) { m_writer.SetHeader(header); }

void CArtPackage::Check(bool ok) {
  if (ok) return;
  std::fprintf(stderr, "artwork: %s: %s\n", m_name.c_str(), m_writer.GetError().c_str());
  std::exit(1);
}

void CArtPackage::Picture(const std::string& key, const stPixels_t& picture, ePackBlob store,
                          bool topRowStoredFirst) {
  Check(m_writer.AddBlob(key, Quor::EncodeBmp24(picture, topRowStoredFirst), store));
  m_previews.push_back({key, picture});
}

void CArtPackage::Jpeg(const std::string& key, const stPixels_t& picture, int quality) {
  Check(m_writer.AddBlob(key, Quor::EncodeJpeg(picture, quality), ePackBlob::kRaw));
  m_previews.push_back({key, picture});
}

std::vector<uint8_t> CArtPackage::Build() {
  std::vector<uint8_t> bytes = m_writer.Build();
  Check(!bytes.empty());
  return bytes;
}

// [Composition]

void BlendColor(stPixels_t& target, const stMask_t& weights, stRgb_t color, int atX, int atY) {
  const int c[3] = {color.r, color.g, color.b};
  for (int y = 0; y < weights.height; y++) {
    for (int x = 0; x < weights.width; x++) {
      int tx = x + atX, ty = y + atY;
      if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
      int w = (int)std::lround(weights.At(x, y) * 255);
      uint8_t* p = target.At(tx, ty);
      for (int k = 0; k < 3; k++) p[k] = (uint8_t)((p[k] * (255 - w) + c[k] * w) / 255);
    }
  }
}

void BlendPicture(stPixels_t& target, const stPixels_t& source, const stMask_t& mask, int atX, int atY) {
  for (int y = 0; y < source.height; y++) {
    for (int x = 0; x < source.width; x++) {
      int tx = x + atX, ty = y + atY;
      if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
      int m = (int)std::lround(mask.Get(x, y) * 255);
      uint8_t* p = target.At(tx, ty);
      const uint8_t* s = source.At(x, y);
      for (int k = 0; k < 3; k++) p[k] = (uint8_t)((s[k] * m + p[k] * (255 - m)) / 255);
    }
  }
}

stPixels_t Filled(int w, int h, stRgb_t c) {
  stPixels_t p(w, h);
  for (int i = 0; i < w * h; i++) {
    p.rgb[(size_t)i * 3] = (uint8_t)c.r;
    p.rgb[(size_t)i * 3 + 1] = (uint8_t)c.g;
    p.rgb[(size_t)i * 3 + 2] = (uint8_t)c.b;
  }
  return p;
}

void Paste(stPixels_t& target, const stPixels_t& p, int atX, int atY) {
  for (int y = 0; y < p.height; y++) {
    for (int x = 0; x < p.width; x++) {
      if (atX + x < 0 || atY + y < 0 || atX + x >= target.width || atY + y >= target.height) continue;
      const uint8_t* s = p.At(x, y);
      uint8_t* d = target.At(atX + x, atY + y);
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
}

stPixels_t Row(const std::vector<stPixels_t>& pictures, int gap, stRgb_t background) {
  int w = gap, h = 0;
  for (const auto& p : pictures) {
    w += p.width + gap;
    h = std::max(h, p.height);
  }
  stPixels_t out = Filled(w, h + 2 * gap, background);
  int x = gap;
  for (const auto& p : pictures) {
    Paste(out, p, x, gap);
    x += p.width + gap;
  }
  return out;
}

stPixels_t Column(const std::vector<stPixels_t>& pictures, int gap, stRgb_t background) {
  int w = 0, h = gap;
  for (const auto& p : pictures) {
    h += p.height + gap;
    w = std::max(w, p.width);
  }
  stPixels_t out = Filled(w + 2 * gap, h, background);
  int y = gap;
  for (const auto& p : pictures) {
    Paste(out, p, gap, y);
    y += p.height + gap;
  }
  return out;
}

stPixels_t Magnify(const stPixels_t& p, int factor) {
  stPixels_t out(p.width * factor, p.height * factor);
  for (int y = 0; y < out.height; y++) {
    for (int x = 0; x < out.width; x++) {
      const uint8_t* s = p.At(x / factor, y / factor);
      uint8_t* d = out.At(x, y);
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
  return out;
}

}  // namespace QuorArt
