// Window functions that draw one shape with options (anti-aliased, keyword options) and the fast
// shapes with plain arguments (whole pixels, no options).
// Invariants:
// - An option-family call runs the integer operation only when every coordinate came as an int;
//   one float coordinate sends all of them to the float operation.
// - The option family answers fixed results (False for the number-coordinate shapes, True for the
//   point shapes) whatever the operation did; scripts rely on them, so they stay.
//
// [SECTION] Option family     WindowDrawCircle WindowDrawEllipse WindowDrawRectangle WindowDrawLine
//                             WindowDrawLineTo WindowDrawLineToEx WindowDrawArc WindowDrawTriangle
//                             WindowDrawQuadrangle WindowDrawBezier WindowDrawQuadBezier WindowDrawGrid
//                             WindowDrawPixel WindowDrawTriangle_Test
// [SECTION] Fast family       WindowDrawRectangleFast WindowDrawFilledRectangleFast WindowDrawTriangleFast
//                             WindowDrawFilledTriangleFast WindowDrawQuadrangleFast WindowDrawEllipseFast
// [SECTION] Method table
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "python/CallFrame.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/functions/WindowArgs.h"
#include "python/keywords/KeywordProcessor.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CfPointf;
using Quor::CPoint;
using Quor::CWindow;
using Quor::stColorGradient_t;
using namespace WindowArgs;

namespace {

// [SECTION] Option family

// The template of the option family: window lookup, then the keyword options, then the body with
// the head of the option list.
template <class Body>
PyObject* OptionShape(const char* name, const char* usage, int minArgs, PyObject* args, PyObject* keywords,
                      Body&& body) {
  // Control passes through CallObjectFunc, which finds the window from the id and calls the lambda
  // with the argument slots. The body is captured by reference, as are keywords, so the whole
  // shape has to be drawn before OptionShape returns. Slot 0 stays the window id; bodies read
  // their own arguments from slot 1 on.
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      name, usage, minArgs, args, kNotWindowText, [&](CWindow& window, PyObject** s, PyObject** excType) {
        // Most calls bring plain values only: they skip the keyword list, kilobytes set up and torn
        // down per call.
        if (Utils::WithoutOptions(s, keywords)) return body(window, s, excType, Quor::kwType::kNoOptions);
        // Both locals stay alive until the body has returned, and they have to: the body draws
        // with list.Head(), which belongs to this list. Moving them into a narrower scope would
        // leave the draw call with options that are gone.
        KwList list;
        Quor::CString optionText;
        Utils::ProcessKeywords(s, list, optionText, keywords);
        return body(window, s, excType, list.Head());
      });
}

// Decides between the two operations of a shape. The numbers are copied into the initializer list,
// so the caller's values are untouched, and an empty list would answer true. It looks only at
// isInt; whether a number is valid at all is checked separately, before this is asked.
bool AllInt(std::initializer_list<stNum_t> numbers) {
  return std::all_of(numbers.begin(), numbers.end(), [](const stNum_t& n) { return n.isInt; });
}

constexpr char kXYText[] = "X and Y values must be either integer or float values.";

// Six slots are needed: the id, x, y, the radius, the colour and the outline flag. The colour and
// the flag are read before the numbers are checked, but nothing is drawn until both checks have
// passed.
PyObject* WindowDrawCircle(PyObject*, PyObject* args, PyObject* keywords) {
  return OptionShape(
      "DrawCircle", "(id,iX,iY,radius,color,open/closed)", 6, args, keywords,
      [](CWindow& w, PyObject** s, PyObject** exc, const Quor::kwType::ckw& opt) {
        // Each number carries a whole form (i) and a fractional form (f). The float branch reads f
        // from all three, including those that came as ints, so f has to be filled in both cases.
        stNum_t x = Number(s[1]), y = Number(s[2]), r = Number(s[3]);
        stColorGradient_t color = Color(s[4], kUnset);
        bool open = OpenFlag(s[5]);
        if (!x.valid || !y.valid) Fail(exc, kXYText);
        if (!r.valid) Fail(exc, "Radius value must be an integer or float value.");
        // For example x=10, y=20.5, radius=5 makes AllInt false, and the circle is drawn from
        // 10.0, 20.5 and 5.0; with y=20 all three would go to the integer operation. The flag then
        // picks outline or fill inside either branch.
        if (AllInt({x, y, r}))
          open ? w.DrawCircle(x.i, y.i, r.i, color, opt) : w.FillCircle(x.i, y.i, r.i, color, opt);
        else
          open ? w.DrawCircleF(x.f, y.f, r.f, color, opt) : w.FillCircleF(x.f, y.f, r.f, color, opt);
        return false;
      });
}

// A shape placed by x, y and two sizes, outlined or filled; the integer forms when every number is
// an integer, else the float forms.
template <typename Whole, typename Fractional>
PyObject* BoxShape(const char* name, const char* usage, PyObject* args, PyObject* keywords,
                   const stColorGradient_t& defaultColor, const char* sizeText, Whole whole,
                   Fractional fractional) {
  // Seven slots: the id, two coordinates, two sizes, the colour and the flag. The callables are
  // captured by reference and receive the flag, so choosing between outline and fill is left to
  // them; this function only settles which number form they get.
  return OptionShape(name, usage, 7, args, keywords,
                     [&](CWindow& w, PyObject** s, PyObject** exc, const Quor::kwType::ckw& opt) {
                       // The meaning of a and b belongs to the caller: radii for the ellipse,
                       // width and height for the rectangle. That is why the message for a bad
                       // size comes in as sizeText while the one for x and y is shared.
                       stNum_t x = Number(s[1]), y = Number(s[2]), a = Number(s[3]), b = Number(s[4]);
                       stColorGradient_t color = Color(s[5], defaultColor);
                       bool open = OpenFlag(s[6]);
                       if (!x.valid || !y.valid) Fail(exc, kXYText);
                       if (!a.valid || !b.valid) Fail(exc, sizeText);
                       // All four numbers decide together, so a fractional width also moves whole
                       // x and y to the float form: (0, 0, 10.5, 4) is drawn as 0.0, 0.0, 10.5,
                       // 4.0.
                       if (AllInt({x, y, a, b}))
                         whole(w, open, x.i, y.i, a.i, b.i, color, opt);
                       else
                         fractional(w, open, x.f, y.f, a.f, b.f, color, opt);
                       return false;
                     });
}

// Leaves reading and checking to BoxShape and supplies only what differs: the default colour, the
// text for bad radii and the two drawing callables. The parameter types of the lambdas, int or
// float, must match the order in which BoxShape passes them.
PyObject* WindowDrawEllipse(PyObject*, PyObject* args, PyObject* keywords) {
  return BoxShape(
      "DrawEllipse", "(id,iX,iY,radiusX,radiusY,color,open/closed)", args, keywords, kUnset,
      "Radius values must be an integer or float value.",
      [](CWindow& w, bool open, int x, int y, int rx, int ry, const stColorGradient_t& c,
         const Quor::kwType::ckw& o) {
        open ? w.DrawEllipse(x, y, rx, ry, c, o) : w.FillEllipse(x, y, rx, ry, c, o);
      },
      [](CWindow& w, bool open, float x, float y, float rx, float ry, const stColorGradient_t& c,
         const Quor::kwType::ckw& o) {
        open ? w.DrawEllipseF(x, y, rx, ry, c, o) : w.FillEllipse(x, y, rx, ry, c, o);
      });
}

// Same path as the ellipse, but the colour falls back to kWhite instead of kUnset.
PyObject* WindowDrawRectangle(PyObject*, PyObject* args, PyObject* keywords) {
  return BoxShape(
      "DrawRectangle", "(id,iX,iY,width,height,color,open/closed)", args, keywords, kWhite,
      "Width and Height values must be an integer or float value.",
      [](CWindow& w, bool open, int x, int y, int cx, int cy, const stColorGradient_t& c,
         const Quor::kwType::ckw& o) {
        open ? w.DrawRectangle(x, y, cx, cy, c, o) : w.FillRectangle(x, y, cx, cy, c, o);
      },
      [](CWindow& w, bool open, float x, float y, float cx, float cy, const stColorGradient_t& c,
         const Quor::kwType::ckw& o) {
        open ? w.DrawRectangleF(x, y, cx, cy, c, o) : w.FillRectangleF(x, y, cx, cy, c, o);
      });
}

PyObject* WindowDrawLine(PyObject*, PyObject* args, PyObject* keywords) {
  // A line has no filled form, so there is no flag slot: the id, four numbers and the colour make
  // six.
  return OptionShape("DrawLine", "(id,x1,y1,x2,y2,color,**kwargs)", 6, args, keywords,
                     [](CWindow& w, PyObject** s, PyObject** exc, const Quor::kwType::ckw& opt) {
                       stNum_t x1 = Number(s[1]), y1 = Number(s[2]), x2 = Number(s[3]), y2 = Number(s[4]);
                       stColorGradient_t color = Color(s[5], kUnset);
                       if (!x1.valid || !y1.valid || !x2.valid || !y2.valid) Fail(exc, kXYText);
                       // One fractional end moves the whole line to the float operation: (0, 0,
                       // 10, 2.5) is drawn with four floats, so both ends are placed in the same
                       // number form.
                       if (AllInt({x1, y1, x2, y2}))
                         w.DrawLine(x1.i, y1.i, x2.i, y2.i, color, opt);
                       else
                         w.DrawLineF(x1.f, y1.f, x2.f, y2.f, color, opt);
                       return false;
                     });
}

PyObject* WindowDrawLineTo(PyObject*, PyObject* args, PyObject* keywords) {
  // Only one point is read and handed on, so where the line begins is not decided here.
  return OptionShape("DrawLineTo", "(id,x1,y1,color)", 4, args, keywords,
                     [](CWindow& w, PyObject** s, PyObject** exc, const Quor::kwType::ckw& opt) {
                       stNum_t x = Number(s[1]), y = Number(s[2]);
                       stColorGradient_t color = Color(s[3], kWhite);
                       if (!x.valid || !y.valid) Fail(exc, kXYText);
                       if (AllInt({x, y}))
                         w.LineTo(x.i, y.i, color, opt);
                       else
                         w.LineToF(x.f, y.f, color, opt);
                       return false;
                     });
}

// True, a non-zero int, or a float whose truncation is non-zero.
bool FirstPointFlag(PyObject* value) {
  // The two bool objects are compared by identity first. Python's bool is a subclass of int, so
  // they would otherwise take the number path below.
  if (value == Py_True) return true;
  if (value == Py_False) return false;
  auto i = IntOrTruncated(value);
  // Truncation comes before the comparison with zero: 1.5 becomes 1 and counts as true, while 0.5
  // and -0.5 become 0 and count as false. When no number came back, only the int check below can
  // still answer true; a string, for instance, ends as false.
  if (i) return *i != 0;
  // An int beyond 32 bits is still non-zero.
  return value && PyLong_Check(value);
}

PyObject* WindowDrawLineToEx(PyObject*, PyObject* args, PyObject* keywords) {
  return OptionShape("DrawLineToEx", "(id,bFirst,x1,y1,color)", 4, args, keywords,
                     [](CWindow& w, PyObject** s, PyObject** exc, const Quor::kwType::ckw& opt) {
                       // The flag is never rejected: a value of an unsuitable type simply counts
                       // as false, and only x and y can make the call fail. It takes slot 1, which
                       // shifts the coordinates to 2 and 3 and the colour to 4.
                       bool first = FirstPointFlag(s[1]);
                       stNum_t x = Number(s[2]), y = Number(s[3]);
                       stColorGradient_t color = Color(s[4], kWhite);
                       if (!x.valid || !y.valid) Fail(exc, kXYText);
                       if (AllInt({x, y}))
                         w.LineToEx(first, x.i, y.i, color, opt);
                       else
                         w.LineToExF(first, x.f, y.f, color, opt);
                       return false;
                     });
}

PyObject* WindowDrawArc(PyObject*, PyObject* args, PyObject* keywords) {
  return OptionShape(
      "DrawArc", "(id,iX,iY,radiusX,radiusY,startAngle,sweepAngle,color,draw_type", 9, args, keywords,
      [](CWindow& w, PyObject** s, PyObject** exc, const Quor::kwType::ckw& opt) {
        // The arc has no integer operation to choose, so these are read as optionals instead of
        // stNum_t. An empty optional marks a bad argument; the checks below turn it into the
        // message for that argument.
        auto x = IntOrFloat(s[1]), y = IntOrFloat(s[2]), rx = IntOrFloat(s[3]), ry = IntOrFloat(s[4]);
        auto start = IntOrFloat(s[5]), sweep = IntOrFloat(s[6]);
        stColorGradient_t color = Color(s[7], kUnset);
        // Out-of-range types are pulled to the nearest end instead of being refused: -1 becomes 0
        // and 7 becomes 3. The switch below therefore sees only 0 to 3.
        int type = std::clamp(Utils::GetPyInt(s[8], 0), 0, 3);
        if (!x || !y) Fail(exc, "X and Y values must both be integer or float values.");
        if (!rx || !ry) Fail(exc, "Radius values must be an integer or float value.");
        if (!start) Fail(exc, "start_angle value must be an integer or float value.");
        if (!sweep) Fail(exc, "sweep_angle value must be an integer or float value.");
        // Dereferencing is allowed only after the four checks above, and it relies on Fail leaving
        // the function: reading an empty optional is undefined. Ints become floats here too, so
        // whole values beyond 2^24 may be rounded: 16777217 turns into 16777216.
        float v[6] = {(float)*x, (float)*y, (float)*rx, (float)*ry, (float)*start, (float)*sweep};
        // Even types draw the outline and odd ones fill; 0 and 1 are the arc, 2 and 3 the pie.
        switch (type) {
          case 0:
            w.DrawArc(v[0], v[1], v[2], v[3], v[4], v[5], color, opt);
            break;
          case 1:
            w.FillArc(v[0], v[1], v[2], v[3], v[4], v[5], color, opt);
            break;
          case 2:
            w.DrawPie(v[0], v[1], v[2], v[3], v[4], v[5], color, opt);
            break;
          // After the clamp this label is reached by 3 alone. Adding a type means raising the
          // upper bound of the clamp as well, or the new value would still land here.
          default:
            w.FillPie(v[0], v[1], v[2], v[3], v[4], v[5], color, opt);
            break;
        }
        return false;
      });
}

// Reads n float points from s[first..]; false when any is not a point.
bool FloatPoints(PyObject** s, int first, int n, CfPointf* out) {
  // The loop does not stop at the first bad point. All n entries of out are written, so the caller
  // never holds uninitialised points, and ok stays false once any one has failed.
  bool ok = true;
  for (int k = 0; k < n; ++k) {
    auto p = Utils::GetPyPointf(s[first + k]);
    // A bad point is stored as a default CfPointf, which can't be told from a real one afterwards.
    // Callers have to test the returned flag before they draw.
    out[k] = p.value_or(CfPointf{});
    ok = ok && p.has_value();
  }
  return ok;
}

constexpr char kThreePointsText[] =
    "p1,p2,p3 need to be (x,y) list or tuple values (may be float or int vlaues).";
constexpr char kFourPointsText[] =
    "p1,p2,p3,p4 need to be (x,y) list or tuple values (may be float or int vlaues).";

// A shape through N points, then its colour and whether it is outlined or filled.
template <int N, typename Draw>
PyObject* PointShape(const char* name, const char* usage, const char* pointsText, PyObject* args,
                     PyObject* keywords, Draw draw) {
  // The slot numbers follow from N. For three points: id in 0, points in 1 to 3, colour in 4, flag
  // in 5, six in all. For four points the colour moves to 5 and the flag to 6, seven in all.
  return OptionShape(name, usage, N + 3, args, keywords,
                     [&](CWindow& w, PyObject** s, PyObject** exc, const Quor::kwType::ckw& opt) {
                       CfPointf p[N];
                       bool ok = FloatPoints(s, 1, N, p);
                       stColorGradient_t color = Color(s[N + 1], kUnset);
                       bool open = OpenFlag(s[N + 2]);
                       if (!ok) Fail(exc, pointsText);
                       // The array reaches the callable as a plain pointer and its length is lost,
                       // so a callable may index only below the N given to PointShape.
                       draw(w, open, p, color, opt);
                       return true;
                     });
}

using Opt = Quor::kwType::ckw;

// The point count is given explicitly and the type of the lambda is deduced. The count has to
// agree with the usage text, the points message and the highest index in the lambda.
PyObject* WindowDrawTriangle(PyObject*, PyObject* args, PyObject* keywords) {
  return PointShape<3>("DrawTriangle", "(id,p1,p2,p3,color1,bOpen)", kThreePointsText, args, keywords,
                       [](CWindow& w, bool open, CfPointf* p, const stColorGradient_t& c, const Opt& o) {
                         open ? w.DrawTriangleF(p[0], p[1], p[2], c, o)
                              : w.FillTriangleF(p[0], p[1], p[2], c, o);
                       });
}

PyObject* WindowDrawQuadrangle(PyObject*, PyObject* args, PyObject* keywords) {
  return PointShape<4>("DrawQuadrangle", "(id,p1,p2,p3,p4,color1,bOpen)", kFourPointsText, args, keywords,
                       [](CWindow& w, bool open, CfPointf* p, const stColorGradient_t& c, const Opt& o) {
                         open ? w.DrawQuadrangle(p[0], p[1], p[2], p[3], c, o)
                              : w.FillQuadrangleF(p[0], p[1], p[2], p[3], c, o);
                       });
}

// The curve takes four points in the same slots as the quadrangle and shares its error text; only
// the window operations differ.
PyObject* WindowDrawBezier(PyObject*, PyObject* args, PyObject* keywords) {
  return PointShape<4>("DrawBezier", "(id,p1,p2,p3,p4,color1,bOpen)", kFourPointsText, args, keywords,
                       [](CWindow& w, bool open, CfPointf* p, const stColorGradient_t& c, const Opt& o) {
                         open ? w.DrawBezier4(p[0], p[1], p[2], p[3], c, o)
                              : w.FillBezier4(p[0], p[1], p[2], p[3], c, o);
                       });
}

PyObject* WindowDrawQuadBezier(PyObject*, PyObject* args, PyObject* keywords) {
  return PointShape<3>(
      "DrawQuadBezier", "(id,p1,p2,p3,color1,bOpen)",
      "p1,p2,p3, need to be (x,y) list or tuple values (may be float or int vlaues).", args, keywords,
      [](CWindow& w, bool open, CfPointf* p, const stColorGradient_t& c, const Opt& o) {
        open ? w.DrawQuadBezier(p[0], p[1], p[2], c, o) : w.FillQuadBezier(p[0], p[1], p[2], c, o);
      });
}

PyObject* WindowDrawGrid(PyObject*, PyObject* args, PyObject* keywords) {
  return OptionShape("DrawGrid", "(id,spacing)", 2, args, keywords,
                     [](CWindow& w, PyObject** s, PyObject**, const Quor::kwType::ckw& opt) {
                       // The result of the window's own operation is handed back here instead of a
                       // constant. The spacing is read as an int and then widened to the float the
                       // operation is given. No argument is rejected by this body, hence the
                       // unnamed third parameter.
                       return w.DrawGrid((float)Utils::GetPyInt(s[1], 0), opt);
                     });
}

PyObject* WindowDrawPixel(PyObject*, PyObject* args) {
  // Goes straight to CallObjectFunc instead of OptionShape: a pixel takes no keyword options, and
  // its table entry is registered without METH_KEYWORDS to match the two-parameter signature.
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "DrawPixel", "(id,x1,y1,color,**kwargs)", 4, args, kNotWindowText,
      [](CWindow& w, PyObject** s, PyObject** exc) {
        // Pixels are whole, so a fractional coordinate loses its fraction instead of choosing a
        // float operation: 3.9 addresses column 3.
        auto x = IntOrTruncated(s[1]), y = IntOrTruncated(s[2]);
        stColorGradient_t color = Color(s[3], kWhite);
        if (!x || !y) Fail(exc, "x and y values must consist of either integer or float values.");
        // A single pixel has no gradient, so just the first colour is passed on.
        w.DrawPixel(*x, *y, color.color1);
        return false;
      });
}

}  // namespace

namespace Utils {

// The window function frame for a window named by the two halves of the handle
// WindowGetWindowPointer gives: slot 0 the low 32 bits, slot 1 the high. The joined value is looked
// up as a window id; halves that are not ints name no window. body(window, args, &excType).
template <class Body>
PyObject* CallWindowPtrFunc(const char* name, const char* usage, int minArgs, PyObject* args, Body&& body) {
  // Follows the steps of a window call by hand, because the id must be built from two slots before
  // the lookup: begin the call, run the body under RunBody, then let Finish make the Python result
  // from r.
  return detail::WithCall([&](detail::stCall_t& call) -> PyObject* {
    // Null is how a C function tells Python that it failed, so neither the body nor Finish runs
    // when the call could not begin.
    if (!detail::BeginCall(call, name, usage, minArgs, args)) return nullptr;
    bool r = detail::RunBody(
        call,
        [&]() -> bool {
          PyObject** s = call.slots;
          int32_t low = 0, high = 0;
          PyObject* id = nullptr;
          // The low half goes through uint32_t so that its sign bit isn't spread over the high
          // half. With low = -1 and high = 1 the sum is 4294967295 + 4294967296 = 8589934591;
          // without the cast it would be 4294967295, another id. The high half keeps its sign.
          if (Utils::ReadInt32(s[0], low) && Utils::ReadInt32(s[1], high))
            id = PyLong_FromLongLong((long long)(uint32_t)low + ((long long)high << 32));
          else if (PyErr_Occurred())
            PyErr_Clear();
          // When no id was built, None is looked up in its place, so a bad half ends in the same
          // not-a-window answer as an unknown id. Any Python error left by a failed read has been
          // cleared by now and can't surface in a later call.
          auto* window = static_cast<CWindow*>(
              detail::LookupObject(call, id ? id : Py_None, ControlType::Window, kNotWindowText));
          // Releases the reference made by PyLong_FromLongLong, and accepts null when there was
          // none. It looks at id, not at the looked-up object, so None is not released. It comes
          // before the throw, which would otherwise skip it and leak the int.
          Py_XDECREF(id);
          if (!window) throw kNotWindowText;
          return body(*window, s, &call.excType);
        },
        false);
    return detail::Finish(call, r);
  });
}

}  // namespace Utils

namespace {

PyObject* WindowDrawTriangle_Test(PyObject*, PyObject* args, PyObject* keywords) {
  // The handle takes two slots, so everything moves up by one compared with WindowDrawTriangle:
  // points in 2 to 4, colour in 5, flag in 6.
  return Utils::CallWindowPtrFunc("DrawTriangle_Test", "(ptr1,ptr2,p1,p2,p3,color1,bOpen)", 7, args,
                                  [&](CWindow& w, PyObject** s, PyObject** exc) -> bool {
                                    CWindow* window = &w;
                                    // The keyword list is built on every call here, without the
                                    // shortcut OptionShape takes for plain calls. It has to
                                    // outlive the draw call below, which uses its head.
                                    KwList list;
                                    Quor::CString optionText;
                                    Utils::ProcessKeywords(s, list, optionText, keywords);
                                    CfPointf f[3];
                                    bool ok = FloatPoints(s, 2, 3, f);
                                    stColorGradient_t color = Color(s[5], kUnset);
                                    bool open = OpenFlag(s[6]);
                                    if (!ok) Fail(exc, kThreePointsText);
                                    // Points are read as floats and cut to whole ones, so this
                                    // runs the integer triangle where WindowDrawTriangle runs the
                                    // float one: (10.9, 4.2) becomes (10, 4). It follows the
                                    // check, since a bad point would otherwise be drawn as a
                                    // default one.
                                    CPoint p[3];
                                    for (int k = 0; k < 3; ++k)
                                      p[k] =
                                          CPoint(Utils::TruncateFloat(f[k].x), Utils::TruncateFloat(f[k].y));
                                    open ? window->DrawTriangle(p[0], p[1], p[2], color, list.Head())
                                         : window->FillTriangle(p[0], p[1], p[2], color, list.Head());
                                    return true;
                                  });
}

// [SECTION] Fast family

constexpr char kRectParse[] =
    "WindowDrawRectangle() - Parse returned fail. --> Need WindowDrawRectangle(id,x,y,width,height,color).";
// Eight arguments are needed although the usage shows six: scripts match on this text.
constexpr char kRectFew[] = "Not Enough Parameters. Need WindowDrawRectangle(id,x,y,width,height,color).";

// Shared body of the outlined and filled rectangle. Both report under the same name and need the
// same eight slots: id, x, y, width, height, two colours and the pen size.
PyObject* RectangleFast(PyObject* args, bool filled) {
  return Utils::CallOwnFunc(
      "WindowDrawRectangle", kRectParse, kRectFew, 8, args, [&](detail::stCall_t& call) {
        PyObject** s = call.slots;
        stColorGradient_t color1 = Color(s[5], kWhite);
        stColorGradient_t color2 = Color(s[6], kUnset);
        // The window is looked up before the numbers are checked, so with a bad id and a bad width
        // the id is reported. The triangle below does it the other way round; swapping the order
        // changes which error a script sees.
        CWindow& window = detail::LookupWindow(call, s[0]);
        auto x = IntOrTruncated(s[1]), y = IntOrTruncated(s[2]), cx = IntOrTruncated(s[3]),
             cy = IntOrTruncated(s[4]);
        int pen = Utils::GetPyInt(s[7], 0);
        if (!x || !y || !cx || !cy)
          detail::Fail(call, PyExc_AttributeError, "x,y, width and height must be integer or float values.");
        // The second colour matters only when filling. The outline ignores it, though its slot
        // still has to be there for the pen size to sit in slot 7.
        if (filled)
          window.FillRectangleFast(*x, *y, *cx, *cy, color1, color2, pen);
        else
          window.DrawRectangleFast(*x, *y, *cx, *cy, color1, pen);
        return true;
      });
}

// The two entry points differ only in the flag. They exist as separate functions because the
// method table needs one function for each Python name.
PyObject* WindowDrawRectangleFast(PyObject*, PyObject* args) { return RectangleFast(args, false); }
PyObject* WindowDrawFilledRectangleFast(PyObject*, PyObject* args) { return RectangleFast(args, true); }

constexpr char kTriParse[] =
    "WindowDrawTriangle() - Parse returned fail. --> Need "
    "WindowDrawRectangle(id,[list],[list],[list],color,Pensize).";
constexpr char kTriFew[] =
    "Not Enough Parameters. Need WindowDrawRectangle(id,p1,p2,p3,color1,color2,Pensize).";

// Shared body of both fast triangles, with seven slots: id, three points, two colours and the pen
// size. The points are read as whole points, so there is no float branch.
PyObject* TriangleFast(PyObject* args, bool filled) {
  return Utils::CallOwnFunc("WindowDrawTriangle", kTriParse, kTriFew, 7, args, [&](detail::stCall_t& call) {
    PyObject** s = call.slots;
    auto p1 = WholePoint(s[1]), p2 = WholePoint(s[2]), p3 = WholePoint(s[3]);
    int pen = Utils::GetPyInt(s[6], 0);
    stColorGradient_t color1 = Color(s[4], kWhite);
    stColorGradient_t color2 = Color(s[5], kUnset);
    // The points are checked before the window: a bad point is reported even with a bad id.
    if (!p1 || !p2 || !p3)
      detail::Fail(call, PyExc_AttributeError,
                   "Bad Format. p1,p2,p3 must be (x,y) list or tuple vertex values.");
    CWindow& window = detail::LookupWindow(call, s[0]);
    if (filled)
      window.FillTriangleFast(*p1, *p2, *p3, color1, color2, pen);
    else
      window.DrawTriangleFast(*p1, *p2, *p3, color1, pen);
    return true;
  });
}

PyObject* WindowDrawTriangleFast(PyObject*, PyObject* args) { return TriangleFast(args, false); }
PyObject* WindowDrawFilledTriangleFast(PyObject*, PyObject* args) { return TriangleFast(args, true); }

// Outline and fill share one Python name here, chosen by the last slot, unlike the fast rectangle
// and triangle with their separate filled names. The window is found by CallObjectFunc before the
// body runs, so a bad id is reported ahead of a bad point.
PyObject* WindowDrawQuadrangleFast(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "DrawQuadrangleFast", "(id,p1,p2,p3,p4,color1,color2,Pensize,bOpen)", 9, args, kNotWindowText,
      [](CWindow& w, PyObject** s, PyObject** exc) {
        std::optional<CPoint> p[4];
        bool ok = true;
        // The assignment stands left of && so that it runs for every point, even after one has
        // failed. ok remains false from the first bad point on.
        for (int k = 0; k < 4; ++k) ok = (p[k] = WholePoint(s[1 + k])).has_value() && ok;
        stColorGradient_t color1 = Color(s[5], kWhite);
        stColorGradient_t color2 = Color(s[6], kUnset);
        int pen = Utils::GetPyInt(s[7], 0);
        bool open = OpenFlag(s[8]);
        // This check guards the dereferences below: past it, all four optionals hold a point.
        if (!ok) Fail(exc, kFourPointsText);
        if (open)
          w.DrawQuadrangleFast(*p[0], *p[1], *p[2], *p[3], color1, pen);
        else
          w.FillQuadrangleFast(*p[0], *p[1], *p[2], *p[3], color1, color2, pen);
        return true;
      });
}

// The body takes no exception slot because it refuses nothing itself: the numbers are read with 0
// as the second argument to GetPyInt and go to the window without a check.
PyObject* WindowDrawEllipseFast(PyObject*, PyObject* args) {
  return Utils::CallObjectFunc<ControlType::Window, CWindow>(
      "DrawEllipseFast", "(id,x,y,radiusx,radiusy,InsideColor,OutsideColor,PenSize,bOpen)", 9, args,
      kNotWindowText, [](CWindow& w, PyObject** s) {
        int v[4];
        // Slots 1 to 4 land in v as x, y, the x radius and the y radius, the order in which both
        // window operations take them.
        for (int k = 0; k < 4; ++k) v[k] = Utils::GetPyInt(s[1 + k], 0);
        // Only red, green and blue reach the fast ellipse: an opacity is dropped.
        stColorGradient_t inside = stColorGradient_t::FromRgb(Color(s[5], kWhite).color1);
        stColorGradient_t outside = stColorGradient_t::FromRgb(Color(s[6], kUnset).color1);
        int pen = Utils::GetPyInt(s[7], 0);
        // The outline uses the inside colour and the pen size; the outside colour is passed on
        // only when filling.
        if (OpenFlag(s[8]))
          w.DrawEllipseFast(v[0], v[1], v[2], v[3], inside, pen);
        else
          w.FillEllipseFast(v[0], v[1], v[2], v[3], inside, outside, pen);
        return true;
      });
}

// [SECTION] Method table

#define QUOR_KW(fn) \
  reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fn)), METH_VARARGS | METH_KEYWORDS

// The flags must match each function's signature: Python passes a third argument, the keywords,
// only with METH_KEYWORDS. The QUOR_KW cast hides the signature from the compiler, so a
// two-parameter function wrapped in it by mistake would still compile. A new function is reachable
// from Python only once it is listed here.
const PyMethodDef kMethods[] = {
    {"WindowDrawCircle", QUOR_KW(Utils::KeepsNothing<WindowDrawCircle>), nullptr},
    {"WindowDrawEllipse", QUOR_KW(Utils::KeepsNothing<WindowDrawEllipse>), nullptr},
    {"WindowDrawRectangle", QUOR_KW(Utils::KeepsNothing<WindowDrawRectangle>), nullptr},
    {"WindowDrawLine", QUOR_KW(Utils::KeepsNothing<WindowDrawLine>), nullptr},
    {"WindowDrawLineTo", QUOR_KW(Utils::KeepsNothing<WindowDrawLineTo>), nullptr},
    {"WindowDrawLineToEx", QUOR_KW(Utils::KeepsNothing<WindowDrawLineToEx>), nullptr},
    {"WindowDrawArc", QUOR_KW(Utils::KeepsNothing<WindowDrawArc>), nullptr},
    {"WindowDrawTriangle", QUOR_KW(Utils::KeepsNothing<WindowDrawTriangle>), nullptr},
    {"WindowDrawQuadrangle", QUOR_KW(Utils::KeepsNothing<WindowDrawQuadrangle>), nullptr},
    {"WindowDrawBezier", QUOR_KW(Utils::KeepsNothing<WindowDrawBezier>), nullptr},
    {"WindowDrawQuadBezier", QUOR_KW(Utils::KeepsNothing<WindowDrawQuadBezier>), nullptr},
    {"WindowDrawGrid", QUOR_KW(Utils::KeepsNothing<WindowDrawGrid>), nullptr},
    {"WindowDrawPixel", Utils::KeepsNothing<WindowDrawPixel>, METH_VARARGS, nullptr},
    {"WindowDrawTriangle_Test", QUOR_KW(Utils::KeepsNothing<WindowDrawTriangle_Test>), nullptr},
    {"WindowDrawRectangleFast", Utils::KeepsNothing<WindowDrawRectangleFast>, METH_VARARGS, nullptr},
    {"WindowDrawFilledRectangleFast", Utils::KeepsNothing<WindowDrawFilledRectangleFast>, METH_VARARGS,
     nullptr},
    {"WindowDrawTriangleFast", Utils::KeepsNothing<WindowDrawTriangleFast>, METH_VARARGS, nullptr},
    {"WindowDrawFilledTriangleFast", Utils::KeepsNothing<WindowDrawFilledTriangleFast>, METH_VARARGS,
     nullptr},
    {"WindowDrawQuadrangleFast", Utils::KeepsNothing<WindowDrawQuadrangleFast>, METH_VARARGS, nullptr},
    {"WindowDrawEllipseFast", Utils::KeepsNothing<WindowDrawEllipseFast>, METH_VARARGS, nullptr},
};

#undef QUOR_KW

}  // namespace

// The span takes its length from the array, so the table has no closing null entry and readers
// must go by the size. The array has static storage, which keeps the span valid after the return.
std::span<const PyMethodDef> WindowShapesMethods() { return kMethods; }

}  // namespace Quorbind
