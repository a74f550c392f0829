// Skinned button styles: the composite style records read from resource packages (weight bitmaps
// per state and named colour styles), the state images a button gets from them, and the slider's
// skin.
// Invariants:
// - A registered style record is copied bytewise into the style registry, which then owns what
//   its pointers and bitmaps hold; a button's images are its own deep copies (stButtonImages_t),
//   never shared with the registered record, so each block of pixels has exactly one owner.
// - Every weight bitmap is used only when it has its state's Button size: a package with a
//   component of another size loses that component, never reads or writes past an image.
// - Registry lookups mark the nodes they find, so they never overlap: they run on the one caller
//   thread, or on the GUI thread while that thread waits in a send.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/Bitmap.h"
#include "core/Color.h"
#include "engine/PackedImages.h"
#include "platform/Win32.h"

namespace Quor {

class CWinEngine;
class CPgrPackage;
struct stEngineWindow_t;
struct stEngineControl_t;
struct stButtonData_t;

// The component bitmaps of one state, in package order.
enum : int {
  kCompStroke,
  kCompGlow,
  kCompGloss,
  kCompGraphic,
  kCompGraphicMask,
  kCompOutline,
  kCompShadow,
  kCompButton,
  kCompCount
};

// The states of a composite style, in package order; the state images of a button follow
// kImage... below.
enum : int {
  kStateNormal,
  kStateHigh,
  kStatePressed,
  kStateDisabled,
  kStateCheckedHigh,
  kStateDisabledChecked,
  kStateCount
};

struct stStateComponents_t {
  POINT textOffset{0, 0};
  RgbColor strokeColor{0, 0, 0};
  stBitmap24_t bitmaps[kCompCount];  // bottom row first; weights in every channel

  void Free();
};

struct stColorStyle_t {
  char name[50] = {};
  RgbColor button{0, 0, 0}, outline{220, 220, 220};
  RgbColor textNormal{220, 220, 220}, textHigh{220, 220, 220}, textPressed{220, 220, 220},
      textDisabled{128, 128, 128};
};

constexpr int kColorStyleLimit = 50;

// Six state images: normal, highlighted, pressed (checked), disabled, checked highlighted,
// disabled checked. A push button leaves the last two empty.
struct stBitmapSet_t {
  stBitmap24_t images[kStateCount];
  void Free();
};

struct stButtonStyle_t {
  char styleName[100] = {};
  char packageName[100] = {};
  char styleText[50] = {};
  char defaultColorStyle[50] = {};
  uint8_t defaultStyle = 0;
  int kind = 0;  // 1 composite button, 2 composite checkbox, 0 not loaded
  int colorStyleCount = 0;
  stColorStyle_t* colorStyles = nullptr;  // owned array of kColorStyleLimit
  stStateComponents_t states[kStateCount];
  int defaultPad[2] = {0, 0};
  char defaultFont[100] = {};
  int leftWidth = 0, rightWidth = 0, edgeWidth = 0;
  int width = 0, height = 0, stride = 0;
  RgbColor buttonColor{64, 64, 64}, outlineColor{220, 220, 220};
  RgbColor background{0, 0, 0};  // behind the images where nothing was captured
  // A button's copy only: the window's pixels under the button when its images were composed,
  // which every state image starts from. Empty in a registered style.
  stBitmap24_t captured;
  RgbColor textNormal{220, 220, 220}, textHigh{255, 255, 255}, textPressed{255, 255, 255},
      textDisabled{128, 128, 128};
  RECT textZone{0, 0, 0, 0};    // left, top, width, height
  RECT middleZone{0, 0, 0, 0};  // left, top, width, height

  void Init();
  void Free();
  // The colour behind the style where no background was captured.
  void SetBackColor(RgbColor colour) { background = colour; }
  // Takes the colours of the colour style of that name (case ignored); false when there is none.
  bool SelectColorStyle(const char* name);
};

// A registry node's data holds a record bytewise and need not be aligned for it: records are
// copied out (the copy shares the node's bitmaps and arrays, read only).
template <class T>
T RecordOf(const void* data) {
  static_assert(std::is_trivially_copyable_v<T>);
  T out;
  std::memcpy(static_cast<void*>(&out), data, sizeof(T));
  return out;
}

// A picture drawn over a window's background (the dialogs' icons).
struct stStaticBitmap_t {
  char styleName[100] = {};
  char packageName[100] = {};
  stBitmap24_t graphic, mask, shadowMask, spare;
  POINT center{0, 0};

  void Free();
};

// Reads the "StaticBitmap" section of a package; false (bitmaps freed) when its graphic is there
// but is no picture.
bool LoadStaticBitmapStyle(CWinEngine* engine, stStaticBitmap_t* style, CPgrPackage* package,
                           const char* name);

// The images of a static style, in package order.
enum : int {
  kStaticNormal,
  kStaticHigh,
  kStaticPressed,  // a checkbox's Checked
  kStaticCheckedHigh,
  kStaticDisabled,
  kStaticDisabledChecked,
  kStaticShadowMask,
  kStaticMask,
  kStaticImageCount
};

// The caption colours of a static style; kNoTextColor where none is set.
enum : int { kTextNormal, kTextHigh, kTextPressed, kTextHighChecked, kTextDisabled, kTextColorCount };
constexpr COLORREF kNoTextColor = 0xFFFFFFFFu;

// A picture laid on a static button (a colour style of it). Its pictures follow the state images
// of stBitmapSet_t; a package gives only the normal and the pressed one.
struct stGraphicPlate_t {
  char name[100] = {};
  int pressMove = 0;
  uint8_t staticPress = 0;
  stBitmap24_t images[kStateCount];
};

// A button or checkbox style of ready pictures: a state image each, masks for the shadow and the
// shape, the zone the caption goes in, and the plates a button may choose by name.
struct stStaticButtonStyle_t {
  int valid = 0;
  char styleName[100] = {};
  char packageName[101] = {};
  char defaultFont[101] = {};
  stBitmap24_t images[kStaticImageCount];
  int checkbox = 0;
  int width = 0, height = 0;
  RECT mouseZone{0, 0, 0, 0};   // x, y, width, height
  RECT textRegion{0, 0, 0, 0};  // x, y, width, height; a negative right or bottom counts from the edge
  int pressMove = 0;
  uint8_t staticPress = 0;
  COLORREF textColors[kTextColorCount] = {kNoTextColor, kNoTextColor, kNoTextColor, kNoTextColor,
                                          kNoTextColor};
  uint8_t allowText = 0;
  int plateCount = 0;
  POINT plateOrigin{0, 0};
  stGraphicPlate_t* plates = nullptr;  // owned array of plateCount

  void Free();  // FreeStaticStyleRecord
};
// Frees a static style record's pictures and plates and leaves it empty and not valid.
void FreeStaticStyleRecord(stStaticButtonStyle_t* record);

// The text of a static style's load that fails on its name's length.
inline constexpr char kStyleNameTooLong[] = "Button Style Name is too long (100 chars max)";

// Reads the "StaticButtonStyle" section of a package; false (style freed) when it holds none or a
// picture of it does not decode. A failure that has a text of its own (kStyleNameTooLong) hands it
// to the caller in failure, when given; other failures leave failure empty.
bool LoadStaticButtonStyle(CWinEngine* engine, stStaticButtonStyle_t* style, CPgrPackage* package,
                           const char* name, std::string* failure = nullptr);
// A static button style from a ready set of pictures (deep copies: the set stays the caller's);
// false when the set has no normal picture.
bool StaticButtonStyleFromBitmapSet(CWinEngine* engine, const char* name, const stBitmapSet_t* set,
                                    stStaticButtonStyle_t* style);

// A button's own state images, made from a style for its caption, font, size and background. They
// are ready to copy: the background under the button is in them already, so painting reads
// nothing of the window.
struct stButtonImages_t {
  stBitmapSet_t set;
  int width = 0, height = 0;
  int kind = 0;  // kStyleStatic, kStyleCompButton or kStyleCompCheckbox of engine/ControlBlocks.h
  // Static styles: the caption is drawn at paint time, in the text zone, moved by the press move.
  COLORREF textColors[kTextColorCount] = {kNoTextColor, kNoTextColor, kNoTextColor, kNoTextColor,
                                          kNoTextColor};
  RECT textRegion{0, 0, 0, 0};
  int pressMove = 0;
  int checkbox = 0;

  // The state images, compressed, while the button's window is hidden by its close box (the set's
  // images are empty then); PaintStyleImage unpacks them.
  stPackedImage_t packed[kStateCount];

  void Free() {
    set.Free();
    for (stPackedImage_t& p : packed) p.Forget();
  }
  // Packs every state image; Unpack gives them all back.
  void Pack() {
    for (int s = 0; s < kStateCount; s++) packed[s].Pack(set.images[s]);
  }
  void Unpack() {
    for (int s = 0; s < kStateCount; s++) packed[s].Unpack(set.images[s]);
  }
};

// A button's own record of a static style, begun from the registered template: the template's
// size, text zone, press move and checkbox flag, marked as a static style's images, with no
// pictures (any it held are freed) and no caption colours until CopyStyleStateBlock gives them.
// The template is only read: its pictures stay the registry's. Without a template the record is
// left empty and unmarked.
void InitStaticStyleRecord(stButtonImages_t* record, const stStaticButtonStyle_t* templateRecord);
// Gives the record the caption colour of every state (kNoTextColor where a state has none).
void CopyStyleStateBlock(stButtonImages_t* record, const COLORREF (&block)[kTextColorCount]);

struct stSkinComposer_t;
// Lets go of what a composition's builder context holds for its work: the background captured
// under the button. The context stays usable (empty); releasing it again does nothing.
void ReleaseStyleBuilder(stSkinComposer_t* builder);

// The working record of one composition of a button's state images: filled by the composers below
// and handed from step to step. For a composite style the copy is the button's own copy of the
// style, whose state components and captured background the composition makes at the button's
// size and frees at its end; a static style composes straight from the registered record over the
// composer's captured background.
struct stSkinComposer_t {
  CWinEngine* engine = nullptr;
  int padX = 0, padY = 0;                          // a checkbox's caption padding
  RECT textZone{0, 0, 0, 0};                       // x, y, width, height of the caption area
  stBitmapSet_t* outputSet = nullptr;              // where the state images go; not owned
  stButtonStyle_t* copy = nullptr;                 // not owned
  const stButtonStyle_t* styleTemplate = nullptr;  // the registered style; not owned
  stBitmap24_t background;                         // captured under the control (static styles)
  RgbColor backgroundColor{0, 0, 0};               // where nothing was captured (static styles)
  const wchar_t* caption = nullptr;                // not owned
  SIZE captionSize{0, 0};                          // of the caption in font
  HFONT font = nullptr;                            // not owned
  int stateCount = 0;                              // 4 for buttons, 6 for checkboxes
  int kind = 0;                                    // 0 composite button, 1 composite checkbox, 3 static

  stSkinComposer_t() = default;
  // The context is released whatever way a composition ends.
  ~stSkinComposer_t() { ReleaseStyleBuilder(this); }
  stSkinComposer_t(const stSkinComposer_t&) = delete;
  stSkinComposer_t& operator=(const stSkinComposer_t&) = delete;

  // The copy's component of every state the template has, at the copy's size, with the state's
  // stroke colour; false when one cannot be allocated.
  bool AllocateStateComponents();
  // Frees what AllocateStateComponents made; the template's bitmaps are never touched.
  void FreeStateComponents();
  // The state images from the copy's components into the output set, then the fill-ins of states
  // without a Button; false when the normal image cannot be made.
  bool ComposeStates();
  // The caption blended into the state images: a button's in the text zone, a checkbox's beside
  // its box; other kinds refuse.
  bool DrawCaption();
  // A static style's state images (with the plate of that index, -1 none) and their fill-ins.
  bool ComposeStaticStates(const stStaticButtonStyle_t* style, int plateIndex);
  bool ComposeStaticState(stBitmap24_t& image, const stStaticButtonStyle_t* style,
                          const stBitmap24_t& picture, const stBitmap24_t* plate, POINT offset);
};

// A copy of the pixels of a window's back buffer at (x, y), width x height; empty when the window
// has none or its drawing does not let go of it soon.
stBitmap24_t CaptureBackBuffer(CWinEngine* engine, stEngineWindow_t* window, int x, int y, int width,
                               int height);
// The parent window's pixels under a button into its background, with where they were taken (the
// parent's client coordinates) in backgroundRect; hasBackground is set even when nothing could be
// read, so the painter looks at the pixels.
void CaptureButtonBackground(CWinEngine* engine, stEngineWindow_t* parent, stButtonData_t& b, HWND button);
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd);
// Draws the top-left width x height of a bottom-up 24-bit record at (x, y) of dc; nothing for an
// empty record.
void DrawBitmap24(HDC dc, const stBitmap24_t& bitmap, int x, int y, int width, int height);

// Composes a static style's state images for one button: the window's pixels under (x, y) as the
// background (the background colour when noCapture or nothing could be read), the chosen plate
// (-1: none) laid on. False (out empty) when out already holds images or the style has no normal
// picture.
bool ComposeStaticButton(CWinEngine* engine, stEngineWindow_t* window, const stStaticButtonStyle_t* style,
                         stButtonImages_t* out, RgbColor background, bool noCapture, int plateIndex, int x,
                         int y);
// The picture of a static bitmap over the window's pixels at (x, y) (or the background colour
// where none could be read) into out; false without window or graphic.
bool ComposeStaticBitmap(CWinEngine* engine, stEngineWindow_t* window, RgbColor background,
                         const stStaticBitmap_t* style, stBitmap24_t* out, int x, int y);

// Reads the "CompButton" or "CompCheckbox" section of a package into style; false (style freed)
// when the package holds no usable composite style.
bool LoadCompButtonStyle(CWinEngine* engine, stButtonStyle_t* style, CPgrPackage* package, const char* name);

// Hands a composed set's six images to an image set, member by member: the image set takes the
// pixels over, nothing is copied.
void CopyBitmapSet(stButtonImages_t* images, const stBitmapSet_t& set);
// Composes the state images of a composite style for one button at (x, y) of the window into out:
// caption in font (the style's own font unless useFont), colourStyle (may be null) chosen, laid
// over the window's pixels under the button (over the background colour when noCapture or nothing
// could be read). requestWidth / requestHeight 0 ask for the caption's size. False when out
// already holds images (they stay as they are); false (out empty) when the composition fails.
bool ComposeCompButton(stEngineWindow_t* window, const stButtonStyle_t* style, stButtonImages_t* out,
                       RgbColor background, bool noCapture, const wchar_t* caption, HFONT font, bool useFont,
                       const char* colourStyle, int extraPad, int x, int y, int requestWidth);
bool ComposeCompCheckbox(stEngineWindow_t* window, const stButtonStyle_t* style, stButtonImages_t* out,
                         RgbColor background, bool noCapture, const wchar_t* caption, HFONT font,
                         bool useFont, const char* colourStyle, int padX, int padY, int x, int y,
                         int requestWidth, int requestHeight);

// [SECTION] Skinned buttons (engine/SkinnedButtons.cpp)

// Resolves a style reference through a style group: the registered style it names, else the
// group's style joined with it; false (out = groupName) when neither is registered.
bool ResolveButtonStyleName(CWinEngine* engine, std::string* out, const char* style, const char* groupName,
                            int kind, bool accept);
// Chooses a new button's style from its "Style" option (may be null) and its caption.
void ChooseButtonStyle(CWinEngine* engine, stButtonData_t& block, const char* styleOption);
// Composes the chosen style's images for the record (the create template while it is made);
// false leaves the button without a style (at creation its style name is dropped as well).
bool ApplyButtonStyle(CWinEngine* engine, stEngineWindow_t* window, stEngineControl_t* record,
                      bool atCreation);
void FreeButtonImages(stButtonData_t& block);
// Paints the image of the button's state; answers 1.
int DrawStyledButton(stEngineControl_t* record, DRAWITEMSTRUCT* item);
// The composite button and checkbox part of DrawStyledButton.
int DrawCompositeButton(stEngineControl_t* record, DRAWITEMSTRUCT* item);

// The slider's skin, read once at start-up.
struct stSliderSkin_t {
  int startX = 0, startY = 0, leftBarWidth = 0, rightBarWidth = 0, middleLine = 0;
  stBitmap24_t bar, handle, shadowMask, glowMask;
};

}  // namespace Quor
