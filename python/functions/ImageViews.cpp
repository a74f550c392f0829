// Module functions of the image viewers: opening an image view or a before/after compare window
// from a bitmap object, an array or (image views) a file, showing the viewers' instructions, and
// waiting for, asking about and closing what was opened.
// Invariants:
// - The registry keeps one heap handle per viewer for the rest of the process; the handle holds
//   its own reference to the viewer's live entry and answers "closed" once the viewer has gone.
// - The waits hold the interpreter lock, as the toolkit's other waits do: the viewers run on the
//   GUI thread and keep answering meanwhile.
//
// [SECTION] Opening     ImgView ImgViewR ImgBeforeAfter ImgBeforeAfterR ShowImgViewInstructions
// [SECTION] Image views ImgViewWaitforClose ImgViewWaitforCloseAll ImgViewWaitforCloseAny
//                       ImgViewCloseWindow ImgViewCloseAll ImgViewWindowClosed
//                       ImgViewWindowCloseEvent ImgViewWindowWindowCount
// [SECTION] Compare windows ImgBeforeAfterWaitforClose ImgBeforeAfterWindowClosed
//                       ImgBeforeAfterWindowCloseEvent ImgBeforeAfterCloseWindow
// [SECTION] Method table
#include <new>

#include "app/CQuorkit.h"
#include "core/Bitmap.h"
#include "python/Arrays.h"
#include "python/CallFrame.h"
#include "python/Convert.h"
#include "python/Registry.h"
#include "python/functions/FunctionFrame.h"
#include "python/functions/Tables.h"
#include "python/keywords/KeywordProcessor.h"
#include "viewers/BeforeAfter.h"
#include "viewers/ImageView.h"
#include "window/Window.h"

namespace Quorbind {

using Quor::CBitmap;
using Quor::CImageWin;
using Quor::CQuorkit;
using Quor::CWindow;
using Quor::ImgBeforeAfter;

namespace {

constexpr char kNotBitmapText[] =
    "Could not find Bitmap: Not a quorlet Bitmap, or supported Array that can be converted to a bitmap.";
constexpr char kNormalizedWords[] = ";Normalized;normal;normalize";
constexpr char kNoViewText[] = "Could not find Image View Object.";
constexpr char kNoCompareText[] = "Could not find Image Before & After Object.";

// The owner given to the registry for new viewers; null when there is no application object.
CWindow* MainWindow() {
  CQuorkit* app = CQuorkit::GetStaticQuorkit();
  return app ? app->GetMainWindow() : nullptr;
}

// A bitmap counts as usable when it has pixel memory and does not report itself invalid; a
// default-made record that nothing filled is turned away here.
bool Usable(const Quor::stBitmap24_t& bitmap) { return bitmap.memory && !bitmap.IsInvalid(); }

// The keyword list and option text of a viewer call, and whether float arrays are taken as 0..1.
struct stViewerOptions_t {
  KwList list;
  Quor::CString text;
  // The window the option text is read through, kept so that the destructor can clear that text
  // again; null when there is none, and then no option is read.
  CWindow* withText = nullptr;
  bool normalized = false;

  // Fills list and text from the argument slots and the Python keywords. It must run before the
  // arrays are converted, because normalized decides how their values are taken.
  stViewerOptions_t(PyObject** slots, PyObject* keywords) {
    withText = Utils::ProcessKeywords(slots, list, text, keywords);
    normalized = withText && withText->OptionBool(kNormalizedWords, false);
    if (normalized) Debug(kDebugInfo, Utils::FormatFuncMsg("%s", "Image is Normalized."));
    Debug(kDebugInternal, Utils::FormatFuncMsg("opts = %s", text.GetText()));
  }
  // The option text stays with the main window while the viewer's windows are made from it.
  ~stViewerOptions_t() {
    // Runs on a normal return and also when detail::Fail throws, so a failed call does not leave
    // its options behind for the next one. A thread without the interpreter lock leaves the text
    // alone.
    if (withText && Utils::HoldsInterpreterLock()) withText->SetOptionText(nullptr);
  }
};

// [SECTION] Opening

PyObject* OpenImageView(PyObject* args, PyObject* keywords, bool reversed) {
  // Shared by ImgView and ImgViewR. The first argument becomes a bitmap, either read from a file
  // when it is a string or converted from a bitmap id or array; then a handle is made, the viewer
  // is opened through it, and the handle is registered. The id goes back to Python only after the
  // viewer is known to be open.
  return Utils::CallOwnFunc(
      "Global::ImgView_Local",
      "Global::ImgView_Local() - Parse returned fail. --> Global::ImgView_Local(bitmapID/Bitmap "
      "Memory,[optional] "
      "options)",
      "Error: need Global::ImgView_Local(bitmapID/Bitmap Memory,[optional] options).", 1, args,
      [&](detail::stCall_t& call) -> PyObject* {
        PyObject** s = call.slots;
        // Declared ahead of the bitmaps, so it is destroyed after them and the option text lasts
        // through the whole opening of the viewer.
        stViewerOptions_t options(s, keywords);
        // These two records own whatever is read or converted here, while bitmap merely points at
        // the one to show. They must stay in this scope, outside the branches, or the pointer
        // would dangle when the viewer is opened below.
        CBitmap fromFile, working;
        const CBitmap* bitmap = nullptr;
        // The slot can be tested without a null check because the frame has already refused calls
        // with fewer than one argument.
        if (PyUnicode_Check(s[0])) {
          Quor::CString path;
          // When the string cannot be converted, path stays empty, the reader is not called, and
          // fromFile stays unfilled, so that case ends in the same error as an unreadable file.
          if (auto text = Utils::GetPyString(s[0])) path = text->GetText();
          if (*path.GetText()) fromFile = CQuorkit::ReadImageFile(path.GetText(), nullptr);
          if (!Usable(fromFile)) {
            Debug(kDebugError, Utils::FormatFuncMsg("Could open image file \"%s\".", path.GetText()));
            // The exception is raised here instead of through detail::Fail because the message
            // contains the path: Fail throws the text pointer itself, and a text built in this
            // scope would be gone by the time it is caught. Setting excType and returning null
            // ends the call with the same exception type.
            PyErr_Format(PyExc_AttributeError, "Could open image file \"%s\".", path.GetText());
            call.excType = PyExc_AttributeError;
            return nullptr;
          }
          // The R form's Reversed option turns a file's rows over, once: a file is not flipped
          // here as well, which would show it as the plain form does.
          bitmap = &fromFile;
        } else {
          stPyBitmap_t view = Utils::GetBitmap(s[0], true);
          Debug(kDebugInternal,
                Utils::FormatFuncMsg("stBitmap Width & Height = %d,%d", view.width, view.height));
          // For float arrays the normalized option, read above, decides whether values are taken
          // as 0..1. The result is checked below for null as well as for missing pixels.
          bitmap = CopyCreateBitmap(view, working, options.normalized);
        }
        if (!bitmap || !Usable(*bitmap))
          detail::Fail(call, PyExc_AttributeError, kNotBitmapText, kDebugError);

        // The non-throwing form gives null on failure, which the next lines turn into a Python
        // MemoryError instead of letting std::bad_alloc leave the body.
        auto* handle = new (std::nothrow) CImageWin();
        if (!handle)
          detail::Fail(call, PyExc_MemoryError, "Could not allocate memory for image view object.",
                       kDebugError);
        if (reversed)
          CQuorkit::ImgViewR(*handle, *bitmap, options.list.Head());
        else
          CQuorkit::ImgView(*handle, *bitmap, options.list.Head());
        // A handle that already answers "closed" straight after opening means that no viewer is
        // there. It has not been registered yet, so it is still owned here and must be deleted
        // before Fail, which throws and does not come back.
        if (handle->WindowClosed()) {
          delete handle;
          detail::Fail(call, PyExc_MemoryError, "Could not make the image view.", kDebugError);
        }
        // From here on the registry holds the handle. The kind must match the C++ type: the
        // ImageView functions below look the id up by this kind and use the object as a CImageWin.
        return PyLong_FromLong(Utils::AddScriptControl(ControlType::ImageView, handle, MainWindow(), false));
      });
}

PyObject* ImgView(PyObject*, PyObject* args, PyObject* keywords) {
  return OpenImageView(args, keywords, false);
}
PyObject* ImgViewR(PyObject*, PyObject* args, PyObject* keywords) {
  return OpenImageView(args, keywords, true);
}

// Shared by ImgBeforeAfter and ImgBeforeAfterR, in the same order as OpenImageView: convert, open,
// check, register. It differs in that both inputs are bitmaps or arrays, with no branch that reads
// a file name, and in that the two must agree in size.
PyObject* OpenBeforeAfter(PyObject* args, PyObject* keywords, bool reversed) {
  return Utils::CallOwnFunc(
      "Global::ImgBeforeAfter_Local",
      "Global::ImgBeforeAfter_Local() - Parse returned fail. --> "
      "Global::ImgBeforeAfter_Local(bitmap1ID/Bitmap1 "
      "Memory,,bitmap1ID/Bitmap1 Memory,[optional] options)",
      "Error: need Global::ImgBeforeAfter_Local(bitmap1ID/Bitmap1 Memory,,bitmap1ID/Bitmap1 "
      "Memory,[optional] "
      "options).",
      2, args, [&](detail::stCall_t& call) -> PyObject* {
        PyObject** s = call.slots;
        stViewerOptions_t options(s, keywords);
        // Both inputs are read before either is judged, so the debug lines below show both sizes
        // even when the first input is the one refused.
        stPyBitmap_t views[2] = {Utils::GetBitmap(s[0], true), Utils::GetBitmap(s[1], true)};
        Debug(kDebugInfo,
              Utils::FormatFuncMsg("stBitmap1 Width & Height = %d,%d", views[0].width, views[0].height));
        Debug(kDebugInfo,
              Utils::FormatFuncMsg("stBitmap2 Width & Height = %d,%d", views[1].width, views[1].height));
        // The layout checks come before the size comparison so that the error names the input at
        // fault; two unreadable inputs could otherwise agree in size and get past it.
        if (views[0].layout == 0)
          detail::Fail(call, PyExc_AttributeError, "Bitmap 1 is not a valid bitmap/memory array.");
        if (views[1].layout == 0)
          detail::Fail(call, PyExc_AttributeError, "Bitmap 2 is not a valid bitmap/memory array.");
        // The sizes must match exactly: 640 x 480 against 640 x 481 is refused, and nothing is
        // scaled or cropped to fit.
        if (views[0].width != views[1].width || views[0].height != views[1].height)
          detail::Fail(call, PyExc_AttributeError,
                       "Before and After Bitmaps must be of the same width and height.");
        // One record for each side, since the first picture must stay intact while the second is
        // converted and until the viewer has been opened from both.
        CBitmap working[2];
        CBitmap* before = CopyCreateBitmap(views[0], working[0], options.normalized);
        CBitmap* after = CopyCreateBitmap(views[1], working[1], options.normalized);
        if (!Usable(*before) || !Usable(*after))
          detail::Fail(call, PyExc_AttributeError,
                       "Could not find Bitmap: Bitmap #1 or #2 is not a quorlet Bitmap, or supported Array "
                       "that can be "
                       "converted to a bitmap.",
                       kDebugError);
        auto* handle = new (std::nothrow) ImgBeforeAfter();
        if (!handle)
          detail::Fail(call, PyExc_MemoryError,
                       "Could not allocate memory for Image View Before & After object.", kDebugError);
        if (reversed)
          CQuorkit::ImgBeforeAfterR(*handle, *before, *after, options.list.Head());
        else
          CQuorkit::ImgBeforeAfter(*handle, *before, *after, options.list.Head());
        // As with the image view, a handle closed at this point was not registered, so it is
        // deleted here before Fail throws.
        if (handle->WindowClosed()) {
          delete handle;
          detail::Fail(call, PyExc_MemoryError, "Could not make the before/after view.", kDebugError);
        }
        return PyLong_FromLong(
            Utils::AddScriptControl(ControlType::BeforeAfterImage, handle, MainWindow(), false));
      });
}

// The trailing underscore keeps the class name usable: a function called ImgBeforeAfter in this
// namespace would hide the class from the code below, which names it as a template argument.
// Python still sees the plain name, through the method table.
PyObject* ImgBeforeAfter_(PyObject*, PyObject* args, PyObject* keywords) {
  return OpenBeforeAfter(args, keywords, false);
}
PyObject* ImgBeforeAfterR(PyObject*, PyObject* args, PyObject* keywords) {
  return OpenBeforeAfter(args, keywords, true);
}

PyObject* ShowImgViewInstructions(PyObject*, PyObject* args) {
  // Takes no required arguments; the true returned by the body is what the shared call frame turns
  // into the Python result.
  return Utils::CallGlobalFunc("ShowImgViewInstructions", "()", 0, args, [](PyObject**) {
    CQuorkit::ShowImgViewInstructions();
    return true;
  });
}

// [SECTION] Image views

// The one-argument functions that do not read their argument.
template <class Body>
PyObject* Unread(const char* name, Body&& body) {
  // There is no argument unpacking and no lookup here, so the body's return value goes straight
  // back to Python: it must be a new reference, or null with an exception set. The name is set
  // first so that messages from the body belong to this function.
  Utils::SetCurrentFunction(name);
  return body();
}

PyObject* ImgViewWaitforClose(PyObject*, PyObject* arg) {
  // The id is looked up first, and an id that is not an image view ends with kNoViewText without
  // waiting. A valid one blocks the calling thread inside WaitforClose, and True is returned
  // afterwards.
  return Utils::CallObjectFunc1<ControlType::ImageView, CImageWin, false>(
      "WaitforClose", arg, kNoViewText, [](CImageWin& view) {
        Debug(kDebugInternal, "Waiting for close.");
        view.WaitforClose();
        Debug(kDebugInternal, "End Waiting for close.");
        return true;
      });
}

PyObject* ImgViewWaitforCloseAll(PyObject*, PyObject*) {
  // Works on the toolkit's image views as a whole, not on an id, so the argument Python passes has
  // no influence on what is waited for.
  return Unread("WaitforCloseAll", [] {
    Debug(kDebugInternal, "Waiting for close all.");
    Quor::ImgViewWaitforCloseAll();
    Debug(kDebugInternal, "End Waiting for close all.");
    Py_RETURN_TRUE;
  });
}

PyObject* ImgViewWaitforCloseAny(PyObject*, PyObject*) {
  return Unread("WaitforCloseAny", [] {
    Debug(kDebugInternal, "Waiting for close any.");
    Quor::ImgViewWaitforCloseAny();
    Debug(kDebugInternal, "End Waiting for close any.");
    Py_RETURN_TRUE;
  });
}

PyObject* ImgViewCloseWindow(PyObject*, PyObject* args) {
  // Unlike its neighbours this one receives an argument tuple and asks for at least one entry, so
  // its table entry must stay METH_VARARGS; with METH_O the bare id would arrive where a tuple is
  // expected.
  return Utils::CallControlFunc<ControlType::ImageView, CImageWin>("CloseWindow", "(image view window id)", 1,
                                                                   args, "Could not find Control Object.",
                                                                   [](PyObject**, CImageWin& view) {
                                                                     // Closes the viewer but leaves the handle
                                                                     // registered, so the same id can still be asked
                                                                     // whether its window has closed.
                                                                     view.CloseWindow();
                                                                     return true;
                                                                   });
}

PyObject* ImgViewCloseAll(PyObject*, PyObject*) {
  return Unread("CloseAll", [] {
    Debug(kDebugInternal, "Deleting all Image View Windows.");
    Quor::ImgViewCloseAll();
    Py_RETURN_TRUE;
  });
}

PyObject* ImgViewWindowClosed(PyObject*, PyObject* arg) {
  return Utils::CallObjectFunc1<ControlType::ImageView, CImageWin, false>(
      "WindowClosed", arg, kNoViewText, [](CImageWin& view) { return view.WindowClosed(); });
}

PyObject* ImgViewWindowCloseEvent(PyObject*, PyObject* arg) {
  return Utils::CallObjectFunc1<ControlType::ImageView, CImageWin, false>(
      "WindowCloseEvent", arg, kNoViewText, [](CImageWin& view) { return view.WindowCloseEvent(); });
}

PyObject* ImgViewWindowWindowCount(PyObject*, PyObject*) {
  // Answers a Python integer, not True or False like the other functions of this section.
  return Unread("WindowCount", [] { return PyLong_FromLong(Quor::ImgViewWindowWindowCount()); });
}

// [SECTION] Compare windows

PyObject* ImgBeforeAfterWaitforClose(PyObject*, PyObject* arg) {
  // The kind keeps the two viewer families apart: an image view's id given here is not of the
  // BeforeAfterImage kind and is reported with kNoCompareText, although both handles have methods
  // of the same names.
  return Utils::CallObjectFunc1<ControlType::BeforeAfterImage, ImgBeforeAfter, false>(
      "WaitforClose", arg, kNoCompareText, [](ImgBeforeAfter& compare) {
        Debug(kDebugInternal, "Waiting for close.");
        compare.WaitforClose();
        Debug(kDebugInternal, "End Waiting for close.");
        return true;
      });
}

PyObject* ImgBeforeAfterWindowClosed(PyObject*, PyObject* arg) {
  return Utils::CallObjectFunc1<ControlType::BeforeAfterImage, ImgBeforeAfter, false>(
      "WindowClosed", arg, kNoCompareText, [](ImgBeforeAfter& compare) { return compare.WindowClosed(); });
}

PyObject* ImgBeforeAfterWindowCloseEvent(PyObject*, PyObject* arg) {
  return Utils::CallObjectFunc1<ControlType::BeforeAfterImage, ImgBeforeAfter, false>(
      "WindowCloseEvent", arg, kNoCompareText,
      [](ImgBeforeAfter& compare) { return compare.WindowCloseEvent(); });
}

PyObject* ImgBeforeAfterCloseWindow(PyObject*, PyObject* arg) {
  return Utils::CallObjectFunc1<ControlType::BeforeAfterImage, ImgBeforeAfter, false>(
      "CloseWindow", arg, kNoCompareText, [](ImgBeforeAfter& compare) {
        // The handle is not deleted here; it stays registered for later questions about the
        // window.
        compare.CloseWindow();
        return true;
      });
}

// [SECTION] Method table

constexpr char kComment[] = "--comment--";

// A keyword function takes three parameters where PyCFunction takes two, and the step through void
// (*)() makes the cast between them explicit. It is valid only together with METH_KEYWORDS, which
// tells Python to call the function with all three.
PyCFunction WithKeywords(PyCFunctionWithKeywords f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

// Each flag must fit its function's signature: METH_VARARGS passes a tuple, while METH_O passes
// exactly one object, so Python raises TypeError when such a function is called with no argument,
// even one that ignores it. The table has no null entry at its end; its length travels with the
// span.
const PyMethodDef kMethods[] = {
    {"ImgView", WithKeywords(ImgView), METH_VARARGS | METH_KEYWORDS, kComment},
    {"ImgViewR", WithKeywords(ImgViewR), METH_VARARGS | METH_KEYWORDS, kComment},
    {"ImgBeforeAfter", WithKeywords(ImgBeforeAfter_), METH_VARARGS | METH_KEYWORDS, kComment},
    {"ImgBeforeAfterR", WithKeywords(ImgBeforeAfterR), METH_VARARGS | METH_KEYWORDS, kComment},
    {"ShowImgViewInstructions", ShowImgViewInstructions, METH_VARARGS, kComment},
    {"ImgViewWaitforClose", ImgViewWaitforClose, METH_O, nullptr},
    {"ImgViewWaitforCloseAll", ImgViewWaitforCloseAll, METH_O, nullptr},
    {"ImgViewWaitforCloseAny", ImgViewWaitforCloseAny, METH_O, nullptr},
    {"ImgViewCloseWindow", ImgViewCloseWindow, METH_VARARGS, nullptr},
    {"ImgViewCloseAll", ImgViewCloseAll, METH_O, nullptr},
    {"ImgViewWindowClosed", ImgViewWindowClosed, METH_O, nullptr},
    {"ImgViewWindowCloseEvent", ImgViewWindowCloseEvent, METH_O, nullptr},
    {"ImgViewWindowWindowCount", ImgViewWindowWindowCount, METH_O, nullptr},
    {"ImgBeforeAfterWaitforClose", ImgBeforeAfterWaitforClose, METH_O, nullptr},
    {"ImgBeforeAfterWindowClosed", ImgBeforeAfterWindowClosed, METH_O, nullptr},
    {"ImgBeforeAfterWindowCloseEvent", ImgBeforeAfterWindowCloseEvent, METH_O, nullptr},
    {"ImgBeforeAfterCloseWindow", ImgBeforeAfterCloseWindow, METH_O, nullptr},
};

}  // namespace

// The span only points at the static table, which lasts as long as the process, so the function
// objects made from its entries can keep referring to them.
std::span<const PyMethodDef> ImageViewsMethods() { return kMethods; }

}  // namespace Quorbind
