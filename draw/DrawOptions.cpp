// The shape record's constructors and the draw-option parser: colours and gradients, pen width,
// caps and join, rotation and its centre, gradient directions and fixed gradient rectangles.
// Invariants:
// - The parser never fails: absent or unusable options fall back to the window's draw state.
// - Every float taken from an option is finite; a NaN or infinity counts as absent.
#include <cmath>
#include <string>

#include "draw/DrawShape.h"
#include "engine/CWinEngine.h"
#include "image/ColorSpace.h"
#include "options/KwFactories.h"
#include "window/NameMaps.h"
#include "window/Window.h"

namespace Quor {

using namespace Gdiplus::DllExports;

// [SECTION] Constructors

void stDrawShape_t::Begin(CWindow* w, int kind) {
  // Last step of every constructor. GetGdiGraphics also receives the address of the record member,
  // which is cleared first so that a null window leaves both pointers null.
  window = w;
  drawKind = kind;
  record = nullptr;
  graphics = w ? w->GetGdiGraphics(&record) : nullptr;
}

// The corners are copied and points aims at the shape's own array, so the caller's array may go
// away. Such a pointer into itself is also why a shape must not be copied.
stDrawShape_t::stDrawShape_t(CWindow* w, const CfPointf (&corners4)[4], int kind) {
  for (int i = 0; i < 4; i++) corners[i] = corners4[i];
  points = corners;
  pointCount = 4;
  Begin(w, kind);
}

stDrawShape_t::stDrawShape_t(CWindow* w, const CfPointf (&corners3)[3], int kind) {
  for (int i = 0; i < 3; i++) corners[i] = corners3[i];
  points = corners;
  pointCount = 3;
  Begin(w, kind);
}

// The integers are kept beside their float copies because a float holds whole numbers exactly only
// up to 16777216; 16777217 would already be rounded.
stDrawShape_t::stDrawShape_t(CWindow* w, int ix, int iy, int iwidth, int iheight, int kind)
    : integerOrigin(true),
      x((float)ix),
      y((float)iy),
      width((float)iwidth),
      height((float)iheight),
      intX(ix),
      intY(iy),
      drawX((float)ix),
      drawY((float)iy) {
  Begin(w, kind);
}

stDrawShape_t::stDrawShape_t(CWindow* w, float fx, float fy, float fwidth, float fheight, int kind)
    : x(fx), y(fy), width(fwidth), height(fheight), drawX(fx), drawY(fy) {
  Begin(w, kind);
}

// The list is not copied, so it must outlive the shape. A negative count becomes 0.
stDrawShape_t::stDrawShape_t(CWindow* w, const CfPointf* list, int count, int kind)
    : pointCount(count < 0 ? 0 : count), points(list) {
  Begin(w, kind);
}

stDrawShape_t::stDrawShape_t(CWindow* w, CfPointf from, CfPointf to) : pointCount(2) {
  lineEnds[0] = from;
  lineEnds[1] = to;
  points = lineEnds;
  Begin(w, kDrawOutline);
}

// Uses the graphics holder when a container is still open, so the holder has to outlive the shape.
stDrawShape_t::~stDrawShape_t() { GdipEndContainerHolder(*this); }

// The open flag is cleared before the GDI+ call, so an explicit call followed by the destructor
// ends the container once, even if the first attempt fails.
void GdipEndContainerHolder(stDrawShape_t& shape) {
  if (!shape.containerOpen || !shape.graphics || !shape.graphics->graphics) return;
  shape.containerOpen = false;
  GpStatus status = GdipEndContainer(shape.graphics->graphics, shape.containerState);
  if (status != Gdiplus::Ok) shape.graphics->lastStatus = (int)status;
}

// [SECTION] Option readers

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kPiF = 3.1415927f;

bool Finite(float v) { return std::isfinite(v); }

// A float option that is given and finite.
bool GetFloat(const stKwTable_t& t, int id, float& out) {
  // On failure out keeps its old value, so callers can chain several options and fall back on what
  // they had.
  const kwType::ckw* e = t.Get(id);
  if (!e) return false;
  float v = e->Get<float>();
  if (!Finite(v)) return false;
  out = v;
  return true;
}

bool GetInt(const stKwTable_t& t, int id, int& out) {
  const kwType::ckw* e = t.Get(id);
  if (!e) return false;
  out = e->Get<int32_t>();
  return true;
}

const stColorGradient_t* GetColorRecord(const stKwTable_t& t, int id) {
  const kwType::ckw* e = t.Get(id);
  return e ? e->Get<const stColorGradient_t*>() : nullptr;
}

const char* GetText(const stKwTable_t& t, int id) {
  const kwType::ckw* e = t.Get(id);
  const char* text = e ? e->Get<const char*>() : nullptr;
  // An empty string counts as absent, so callers need to test only for null.
  return text && *text ? text : nullptr;
}

// One colour slot of the colour parse: a colour, whether it carries its own alpha, and the alpha.
struct stSlot_t {
  // The alpha counts only while flag is set; otherwise Argb packs 255. Equality compares all three
  // members, so an unflagged slot and a flagged one with alpha 255 differ although both pack to
  // the same value.
  RgbColor rgb;
  bool flag = false;
  int alpha = 255;

  bool operator==(const stSlot_t& o) const { return rgb == o.rgb && flag == o.flag && alpha == o.alpha; }
  uint32_t Argb() const {
    uint32_t a = flag ? (uint32_t)(alpha & 0xFF) : 255u;
    return a << 24 | (uint32_t)(rgb.red & 0xFF) << 16 | (uint32_t)(rgb.green & 0xFF) << 8 |
           (uint32_t)(rgb.blue & 0xFF);
  }
};

}  // namespace

int JoinCodeOf(const char* word) {
  int code = kJoinDefault;
  if (word) LookupJoinName(word, code);
  return code;
}

void GetGdiplusLineCap(int code, Gdiplus::LineCap& out) {
  static constexpr Gdiplus::LineCap kCaps[] = {
      Gdiplus::LineCapFlat,        Gdiplus::LineCapArrowAnchor,  Gdiplus::LineCapRound,
      Gdiplus::LineCapSquare,      Gdiplus::LineCapTriangle,     Gdiplus::LineCapArrowAnchor,
      Gdiplus::LineCapRoundAnchor, Gdiplus::LineCapSquareAnchor, Gdiplus::LineCapDiamondAnchor,
  };
  // Codes are one-based, so code 1 reads entry 0, and codes 2 and 6 give the same arrow. The
  // caller sets its default in out beforehand, since other codes leave it untouched.
  if (code >= 1 && code <= 9) out = kCaps[code - 1];
}

// [SECTION] Colours

void ParseDrawColors(stDrawShape_t& s, const stKwTable_t& t, const stColorGradient_t& color) {
  stEngineWindow_t* rec = s.record;
  // f1 and f2 collect the fill's two colours, p1 and p2 the pen's. Later steps overwrite earlier
  // ones, so the order of the blocks below is the precedence of the options.
  stSlot_t f1{color.color1, color.hasOpacity1, color.hasOpacity1 ? color.opacity1 : 255};
  stSlot_t f2{color.color2, color.hasOpacity2, color.hasOpacity2 ? color.opacity2 : color.opacity1};
  stSlot_t p1, p2;
  if (rec) {
    COLORREF c = stEngineWindow_t::GetDrawColor(rec);
    p1.rgb = RgbColor(GetRValue(c), GetGValue(c), GetBValue(c));
  }
  bool border = s.drawKind == kDrawOutline;

  // Pen width: the float PenSize, else the int one, else the pen block's.
  float w = 0;
  bool haveWidth = GetFloat(t, kwId::PenSizeFloat, w);
  if (!haveWidth) {
    int iw = 0;
    if (GetInt(t, kwId::PenSize, iw)) {
      w = (float)iw;
      haveWidth = true;
    }
  }
  // Settled from the size options alone, before the pen block is read. A PenSize of 0 thus
  // suppresses the border at the end even if a border colour is given, whereas a pen block's float
  // width of 0 keeps it.
  bool nonPositive = haveWidth && w <= 0;
  if (haveWidth && w > 0) border = true;
  const kwType::ckw* penEntry = t.Get(kwId::PenColor);
  stKwPen_t pen{};
  if (penEntry) pen = penEntry->Get<stKwPen_t>();
  if (penEntry && !haveWidth) {
    if (pen.floatWidth != kKwNoFloatWidth && Finite(pen.floatWidth) && pen.floatWidth >= 0) {
      w = pen.floatWidth;
      haveWidth = true;
      border = true;
    } else if (pen.width >= 1 && pen.width <= 2147483646) {
      w = (float)pen.width;
      haveWidth = true;
      border = true;
    }
  }
  // A width of 0 or less may be stored here; ParseDrawOptions later replaces it with the window's
  // pen size.
  s.penWidth = haveWidth ? w : rec ? (float)stEngineWindow_t::GetPenSize(rec) : 1.0f;

  if (f2.rgb.IsValid()) s.fillGradient = true;
  if (const stColorGradient_t* r = GetColorRecord(t, kwId::GradientColor); r && r->color1.IsValid()) {
    f2.rgb = r->color1;
    // The colour and its opacity come from the same slot of the record, as for the pen's.
    if (r->hasOpacity1) {
      f2.flag = true;
      f2.alpha = r->opacity1;
    } else {
      // Without an opacity of its own the second colour takes over the first one's, so the
      // gradient does not change in transparency along its way.
      f2.flag = f1.flag;
      f2.alpha = f1.alpha;
    }
    s.fillGradient = true;
  }

  int opacity = 0;
  bool haveOpacity = GetInt(t, kwId::Opacity, opacity);
  // The window's opacity steps in only when the call gives none and it is below 255.
  if (!haveOpacity && rec && (rec->drawOpacity & 0xFF) < 255) {
    opacity = rec->drawOpacity & 0xFF;
    haveOpacity = true;
  }
  if (haveOpacity) {
    // An out-of-range option means opaque rather than the nearest end: -5 becomes 255, not 0. The
    // value then replaces the opacity of both fill colours.
    if (opacity < 0 || opacity > 255) opacity = 255;
    f1.alpha = f2.alpha = opacity;
    f1.flag = f2.flag = true;
  }

  // Builds a gradient from one colour by scaling its HSV value, and only if no gradient was chosen
  // above. A value of 0.6 gives 0.81 and about 0.44; 0.8 would give 1.08 and is held at 1.
  if (const kwType::ckw* shade = t.Get(kwId::Option250); shade && shade->Get<uint8_t>() && !s.fillGradient) {
    HsvColor hsv;
    hsv.FromRgb(f1.rgb);
    HsvColor lighter = hsv, darker = hsv;
    lighter.v = std::min(hsv.v * 1.35, 1.0);
    darker.v = hsv.v / 1.35;
    HsvToRgb(f1.rgb, lighter);
    HsvToRgb(f2.rgb, darker);
    s.fillGradient = true;
  }

  // For an outline the colour argument is the pen. Copying here lets the pen inherit the opacity
  // and shading worked out above, while the pen options below can still override it.
  if (s.drawKind == kDrawOutline) {
    p1 = f1;
    p2 = f2;
    s.penGradient = s.fillGradient;
  }

  // A pen block hides BorderColor entirely, even when the block's own colour is not valid.
  const stColorGradient_t* penRecord = penEntry ? &pen.color : GetColorRecord(t, kwId::BorderColor);
  if (penRecord && penRecord->color1.IsValid()) {
    p1.rgb = penRecord->color1;
    // A pen colour without its own opacity clears the flag, so it is packed opaque even where an
    // outline had just inherited the Opacity option.
    p1.flag = penRecord->hasOpacity1;
    if (p1.flag) p1.alpha = penRecord->opacity1;
    border = true;
    if (penRecord->color2.IsValid()) {
      p2.rgb = penRecord->color2;
      s.penGradient = true;
      if (penRecord->hasOpacity2) {
        p2.flag = true;
        p2.alpha = penRecord->opacity2;
      }
    }
  }
  if (const stColorGradient_t* q = GetColorRecord(t, kwId::PenGradientColor); q && q->color1.IsValid()) {
    p2.rgb = q->color1;
    if (q->hasOpacity1) {
      p2.flag = true;
      p2.alpha = q->opacity1;
    } else {
      p2.flag = p1.flag;
      p2.alpha = p1.alpha;
    }
    s.penGradient = true;
  }

  // Equal ends need no gradient, so the shape falls back to a solid colour. This has to wait until
  // every option has had its say.
  if (f2 == f1) s.fillGradient = false;
  if (p2 == p1) s.penGradient = false;
  s.fillColor1 = f1.Argb();
  s.fillColor2 = f2.Argb();
  s.penColor1 = p1.Argb();
  s.penColor2 = p2.Argb();
  s.drawBorder = border && !nonPositive;
}

// [SECTION] Options

namespace {

// A fixed gradient rectangle from an option, else from the window's default; false when neither.
bool TakeGradientRect(const stDrawShape_t& s, const kwType::ckw* option, const int* defaultArea,
                      int defaultAngle, float (&rect)[4], float& angle) {
  int area[4];
  float degrees;
  if (option) {
    stKwGradient_t g = option->Get<stKwGradient_t>();
    area[0] = g.rect.left;
    area[1] = g.rect.top;
    area[2] = g.rect.right;
    area[3] = g.rect.bottom;
    degrees = Finite(g.angle) ? g.angle : 0.0f;
  } else if (defaultArea && defaultArea[0] != kUnsetCoord) {
    for (int i = 0; i < 4; i++) area[i] = defaultArea[i];
    degrees = (float)defaultAngle;
  } else {
    return false;
  }
  // Right and bottom both -1 stand for the whole client area, whatever left and top say. Without
  // an engine record the size is 0 by 0.
  if (area[2] == -1 && area[3] == -1) {
    SIZE size = s.record ? s.record->clientSize.load() : SIZE{0, 0};
    area[0] = area[1] = 0;
    area[2] = size.cx;
    area[3] = size.cy;
  }
  for (int i = 0; i < 4; i++) rect[i] = (float)area[i];
  // The angle is turned by a quarter before conversion to radians: 0 degrees gives about 1.571 and
  // 45 gives about 2.356.
  angle = (90.0f + degrees) * kPiF / 180.0f;
  return true;
}

}  // namespace

void ParseDrawOptions(stDrawShape_t& s, const stKwTable_t& t, const stColorGradient_t& color) {
  // Has to come first, since the steps below depend on the pen width and the two gradient flags it
  // sets.
  ParseDrawColors(s, t, color);

  s.join = kJoinDefault;
  if (const char* word = GetText(t, kwId::JoinType)) s.join = JoinCodeOf(word);

  s.startCap = s.endCap = 0;
  if (const char* caps = GetText(t, kwId::LineCaps)) LookupCapNames(caps, s.startCap, s.endCap);

  float radians = 0;
  // Radians win over degrees, and float degrees over whole ones. Both units are always set
  // together; 90 degrees stores about 1.571 radians. A value that is not finite drops to the next
  // form.
  if (GetFloat(t, kwId::AngleRad, radians)) {
    s.rotationRad = radians;
    s.rotationDeg = (float)((double)radians * 180.0 / kPi);
  } else {
    float degrees = 0;
    int intDegrees = 0;
    bool have = GetFloat(t, kwId::AngleDegFloat, degrees);
    if (!have && GetInt(t, kwId::AngleDeg, intDegrees)) {
      degrees = (float)intDegrees;
      have = true;
    }
    if (have) {
      s.rotationDeg = degrees;
      s.rotationRad = (float)((double)degrees * kPi / 180.0);
    }
  }

  // The presence of the float pair decides the branch, so a float pair that is not finite leaves
  // the centre ungiven without trying the integer pair.
  if (const kwType::ckw* e = t.Get(kwId::GradientCenterFloat)) {
    stKwFloatPair_t p = e->Get<stKwFloatPair_t>();
    if (Finite(p.x) && Finite(p.y)) {
      s.centreOptX = p.x;
      s.centreOptY = p.y;
      s.centreOptGiven = true;
    }
  } else if (const kwType::ckw* e11 = t.Get(kwId::GradientCenter)) {
    stKwIntPair_t p = e11->Get<stKwIntPair_t>();
    s.centreOptX = (float)p.x;
    s.centreOptY = (float)p.y;
    s.centreOptGiven = true;
  }

  float angle = 0;
  if (GetFloat(t, kwId::GradientAngleRad, angle)) {
    s.fillGradientAngle = angle;
  } else if (GetFloat(t, kwId::GradientAngle, angle)) {
    s.fillGradientAngle = angle * kPiF / 180.0f;
  }
  if (GetFloat(t, kwId::PenGradientAngleRad, angle)) {
    s.penGradientAngle = angle;
  } else if (GetFloat(t, kwId::PenGradientAngle, angle)) {
    s.penGradientAngle = angle * kPiF / 180.0f;
  } else {
    // Without an angle of its own the pen follows the fill, so the fill's angle must be settled
    // first.
    s.penGradientAngle = s.fillGradientAngle;
  }

  if (s.penWidth <= 0) s.penWidth = s.record ? (float)stEngineWindow_t::GetPenSize(s.record) : 1.0f;

  stWinExtras_t* extras = s.window ? s.window->GetExtras() : nullptr;
  // The fixed rectangles are looked up only for gradients in use; otherwise the given flags keep
  // their initial false.
  if (s.penGradient)
    s.winPenRectGiven =
        TakeGradientRect(s, t.Get(kwId::WinPenGradient), extras ? extras->penGradientArea : nullptr,
                         extras ? extras->penGradientAngle : 0, s.winPenRect, s.winPenGradientAngle);
  if (s.fillGradient) {
    s.winFillRectGiven =
        TakeGradientRect(s, t.Get(kwId::WinGradient), extras ? extras->brushGradientArea : nullptr,
                         extras ? extras->brushGradientAngle : 0, s.winFillRect, s.winFillGradientAngle);
    // An outline's colour argument describes its pen, so a rectangle given for the fill also
    // serves the pen unless the pen has one.
    if (s.winFillRectGiven && s.penGradient && !s.winPenRectGiven && s.drawKind == kDrawOutline) {
      for (int i = 0; i < 4; i++) s.winPenRect[i] = s.winFillRect[i];
      s.winPenGradientAngle = s.winFillGradientAngle;
      s.winPenRectGiven = true;
    }
  }

  // An exact test against zero: a full turn of 360 degrees still counts as rotated.
  s.rotated = s.rotationRad != 0;
  s.containerState = 0;
  // Widths just above 1.498 and up to 1.5 are moved to 1.5001, while 1.49 and 1.6 stay as they
  // are. It stands after the fallback above so that the window's pen size is adjusted too.
  if ((double)s.penWidth > 1.498 && s.penWidth <= 1.5f) s.penWidth = 1.5001f;
}

}  // namespace Quor
