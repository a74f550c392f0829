// Option objects, macros, keyword walking, the values entries point at, and calls made while a call
// is running.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Embedded.h"
#include "app/CQuorkit.h"
#include "options/KwFactories.h"
#include "options/VectorKw.h"
#include "python/CallFrame.h"
#include "python/keywords/KeywordProcessor.h"
#include "python/keywords/NameTables.h"
#include "window/Window.h"

using namespace quortest;
using Quor::stColorGradient_t;
using Quorbind::KwList;
using Quorbind::VkwList;
namespace Utils = Quorbind::Utils;

namespace {

// The result is checked as well as returned, so a text that holds no macro, such as
// "hidden,popup", must still report success and come back unchanged.
std::string Expand(const char* text) {
  std::string out;
  EXPECT_TRUE(Utils::ExpandOptsMacros(text, out)) << text;
  return out;
}

// The cases fix how a macro becomes an option. Blanks inside the name are skipped, so "F o n t
// (7)" gives "Font=7", while a name in the wrong case, an empty argument or a missing closing
// parenthesis leaves the text as it was. range splits at its comma and keeps the blank after it,
// giving "MinValue=0,MaxValue= 100", and a quoted argument gains a trailing comma.
TEST(OptionMacros, ExpandAtWordStartsOnly) {
  struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"Font(20)", "Font=20"},
      {"range(0, 100)", "MinValue=0,MaxValue= 100"},
      {"Title('My Window')", "Title='My Window',"},
      {"TextColor(red) Font(12)", "fgColor=red Font=12"},
      {",,  Font(9)", "Font=9"},
      {"fNt(3)", "fNt(3)"},
      {"Font()", "Font()"},
      {"Font( 8 , 9)", "Font=8 , 9"},
      {"F o n t (7)", "Font=7"},
      {"bgColor(blue),hidden", "bgColor=blue,hidden"},
      {"Color(\"dark green\")", "fgColor=\"dark green\","},
      {"range(1)", "MinValue=1"},
      {"Font(3", "Font(3"},
      {"hidden,popup", "hidden,popup"},
      // Macro words inside quoted values are part of the value.
      {"Title='Set Font(3) now'", "Title='Set Font(3) now'"},
      {"Title=\"a, Font(3)\",Font(4)", "Title=\"a, Font(3)\",Font=4"},
      {"label= 'x Color(red)' Color(blue)", "label= 'x Color(red)' fgColor=blue"},
  };
  for (auto& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
  // Starts non-empty so that the last check shows a refused text also clears the output.
  std::string out = "x";
  EXPECT_FALSE(Utils::ExpandOptsMacros("", out));
  EXPECT_FALSE(Utils::ExpandOptsMacros(nullptr, out));
  EXPECT_EQ(out, "");
}

TEST(OptionMacros, LongTextsAndArgumentsAreKeptWhole) {
  // Each word carries the length reached so far ("option0,", "option8,", "option16,"), so a lost
  // or repeated stretch would show in the comparison. The closing comma lets the macro appended
  // below begin at a word start.
  std::string words;
  while (words.size() < 1500) words += "option" + std::to_string(words.size()) + ",";
  EXPECT_EQ(Expand(words.c_str()), words);
  std::string title(400, 't');
  EXPECT_EQ(Expand((words + "Title('" + title + "')").c_str()), words + "Title='" + title + "',");
  EXPECT_EQ(Expand(("Font(" + title + ")").c_str()), "Font=" + title);
}

// Texts built from the characters the scanner treats specially, macro names among them: the
// expansion never reads past the text (the sanitizer build checks) and always ends.
TEST(OptionMacros, AnyMixOfSpecialCharactersIsScannedSafely) {
  // Whole macro names sit beside single special characters, so random joins often form
  // half-finished macros, unclosed quotes and stray parentheses.
  const char* pieces[] = {"Font", "range", "TextColor", "(", ")", ",", " ",  "\t",
                          "'",    "\"",    "=",         "_", "a", "%", "x y"};
  // A fixed seed gives the same sequence of texts on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Gives 0 to 11 pieces; the first round has 12345 % 12 = 9.
    int n = (int)(seed % 12);
    for (int i = 0; i < n; ++i) {
      // Unsigned arithmetic wraps by definition, so the overflow here is harmless. The index below
      // is taken from the upper bits because the low bits of such a generator repeat after short
      // cycles.
      seed = seed * 1103515245u + 12345u;
      text += pieces[(seed >> 16) % std::size(pieces)];
    }
    // This extra step is needed when n is 0: the inner loop then leaves the seed alone, and
    // without a step here all later rounds would test the empty text again.
    seed = seed * 1103515245u + 12345u;
    std::string out;
    // Heap copy of exactly the text, so a read past its end is caught.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    // The return value is not checked because some rounds pass an empty text, for which false is
    // the right answer.
    Utils::ExpandOptsMacros(copy.get(), out);
    Quor::CString cleaned = Utils::RemoveUnderscores(copy.get());
    // Cleaning only takes characters out, so the result may be shorter than its input but not
    // longer.
    EXPECT_LE(std::strlen(cleaned.GetText()), text.size());
  }
}

// An opening quote with no partner protects the rest of the text, so "open='a_b" keeps its
// underscore.
TEST(OptionMacros, UnderscoresGoOutsideQuotesOnly) {
  struct {
    const char* text;
    const char* cleaned;
  } cases[] = {
      {"Title_Color='a_b'", "TitleColor='a_b'"},
      {"x_y='a'", "xy='a'"},
      {"a_\"b_c\"_d", "a\"b_c\"d"},
      {"open='a_b", "open='a_b"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(Utils::RemoveUnderscores(c.text).GetText(), c.cleaned) << c.text;
}

// Only three of the seven objects add text. A number as the option text, an attribute that raises,
// a lone surrogate that has no UTF-8 form and a plain 7 are passed over. Pieces are joined with
// nothing between them, hence "Font=9fgColor=red".
TEST(OptionObjects, TextsJoinedCleanedAndExpanded) {
  Exec(
      "class Raising:\n"
      "    @property\n"
      "    def _opt__text(self):\n"
      "        raise ValueError('no text')\n"
      "_objects = (Opt(\"Title='A',\"), Opt('Font(9)'), Opt(5), Raising(), Opt('\\udcff'), 7, "
      "Opt('Text_Color(red)'))\n");
  PyRef objects = Eval("_objects");
  PyObject* slots[20] = {};
  // PyTuple_GetItem lends its references, so the slots are valid only while objects holds the
  // tuple. The slots after the seventh stay null and end the scan.
  for (Py_ssize_t i = 0; i < PyTuple_Size(objects.get()); ++i) slots[i] = PyTuple_GetItem(objects.get(), i);
  EXPECT_STREQ(Utils::GetOptsText(slots).GetText(), "Title='A',Font=9fgColor=red");
  // The errors met while reading the attributes must not stay pending, or they would surface in a
  // later, unrelated Python call.
  EXPECT_FALSE(PyErr_Occurred());
  // A null slot ends the scan.
  slots[1] = nullptr;
  // The other objects are still in slots 2 to 6, yet only the text of slot 0 comes back.
  EXPECT_STREQ(Utils::GetOptsText(slots).GetText(), "Title='A',");
}

// A call may skip the keyword pass only when the pass would find nothing, and then the main window
// is left as the pass leaves it: with no pending option text.
TEST(OptionObjects, OnlyPlainCallsGoWithoutOptions) {
  Quor::CWindow* main = Quor::CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_NE(main, nullptr);
  PyRef opt = Eval("Opt('Font(12)')");
  PyRef number = Eval("7"), colour = Eval("(1, 2, 3)"), flag = Eval("False");
  PyRef empty = Eval("{}"), keywords = Eval("{'pensize': 2}");
  struct {
    const char* what;
    PyObject* last;
    PyObject* keywords;
    bool plain;
  } cases[] = {
      {"plain values", flag.get(), nullptr, true},
      {"an option object", opt.get(), nullptr, false},
      {"an empty dictionary", flag.get(), empty.get(), false},
      {"a keyword", flag.get(), keywords.get(), false},
  };
  for (const auto& c : cases) {
    // Set again for each case, so that a null text afterwards can only come from the call under
    // test.
    main->SetOptionText("Font=9");
    PyObject* slots[20] = {number.get(), number.get(), colour.get(), c.last};
    // Only a null keyword pointer counts as having no keywords: an empty dictionary is refused
    // although it holds nothing.
    EXPECT_EQ(Utils::WithoutOptions(slots, c.keywords), c.plain) << c.what;
    if (c.plain) {
      EXPECT_EQ(main->GetOptionText(), nullptr) << c.what;
    } else {
      // When the answer is false the pending text must stay untouched.
      EXPECT_STREQ(main->GetOptionText(), "Font=9") << c.what;
    }
  }
  // An option object past the first empty slot is never read, as the pass never reads it.
  PyObject* gap[20] = {number.get(), nullptr, opt.get()};
  // The option object sits at index 2, behind the null at index 1, so the call still counts as
  // plain.
  EXPECT_TRUE(Utils::WithoutOptions(gap, nullptr));
  EXPECT_FALSE(PyErr_Occurred());
}

TEST(OptionObjects, MainWindowHoldsTheTextOnlyWhenThereIsOne) {
  Quor::CWindow* main = Quor::CQuorkit::GetStaticQuorkit()->GetMainWindow();
  ASSERT_NE(main, nullptr);
  PyRef opt = Eval("Opt('Font(12)')");
  PyObject* slots[20] = {opt.get()};
  Quor::CString text;
  // The returned window doubles as the sign that there is option text; with none the result is
  // null, as checked below.
  EXPECT_EQ(Utils::GetOptsWindow(slots, text), main);
  EXPECT_STREQ(text.GetText(), "Font=12");
  text = "gone";  // the window keeps its own copy
  EXPECT_STREQ(main->GetOptionText(), "Font=12");
  PyObject* none[20] = {};
  EXPECT_EQ(Utils::GetOptsWindow(none, text), nullptr);
  EXPECT_STREQ(text.GetText(), "");
  // The empty call also removes the "Font=12" left by the first one, so old options cannot reach a
  // later call.
  EXPECT_EQ(main->GetOptionText(), nullptr);
}

// The names to match are given in lower case without underscores, and the callback receives the
// index into that table together with the key as the caller spelled it.
TEST(KeywordWalk, EachNameMatchedWithoutCaseOrUnderscores) {
  PyRef keywords = Eval("{'Event_Func': 1, 'posValue': [0], 'other': 2, 'POS_VALUE': 3}");
  const char* names[] = {"eventfunc", "posvalue", nullptr};
  std::vector<std::string> seen;
  Utils::ForEachKeyword(keywords.get(), names, [&](int index, const char* key, PyObject* value) {
    seen.push_back(std::to_string(index) + ":" + key + "=" + PyUnicode_AsUTF8(PyObject_Repr(value)));
  });
  // Two spellings of one name are both reported, in dictionary order, each with index 1; 'other'
  // matches nothing and is skipped.
  EXPECT_EQ(seen, (std::vector<std::string>{"0:Event_Func=1", "1:posValue=[0]", "1:POS_VALUE=3"}));
  // With a null dictionary or a null name table the callback must not run at all.
  Utils::ForEachKeyword(nullptr, names, [&](int, const char*, PyObject*) { ADD_FAILURE(); });
  Utils::ForEachKeyword(keywords.get(), nullptr, [&](int, const char*, PyObject*) { ADD_FAILURE(); });
}

// Runs one keyword pass for the tests below. The expression "None" stands for a call without
// keywords and is passed on as a null pointer. The Python references are local, so callers read
// list and text after those have gone out of scope.
Quor::CWindow* Process(KwList& list, Quor::CString& text, const char* keywords,
                       const char* positional = "()") {
  // This name appears at the front of the messages the pass issues, as in "KwTest(): ...".
  Utils::SetCurrentFunction("KwTest");
  PyRef dict = Eval(keywords);
  PyRef args = Eval(positional);
  PyObject* slots[20] = {};
  for (Py_ssize_t i = 0; i < PyTuple_Size(args.get()); ++i) slots[i] = PyTuple_GetItem(args.get(), i);
  Quor::CWindow* main =
      Utils::ProcessKeywords(slots, list, text, dict.get() == Py_None ? nullptr : dict.get());
  EXPECT_FALSE(PyErr_Occurred());
  // Warnings are dropped here so that they do not turn up in a later test that compares them.
  TakeWarnings();
  return main;
}

// The expected text shows the order: option objects first, with Size_X cleaned to SizeX, then the
// location words, then the other keywords in dictionary order. 'hidden' is given before 'x' but
// still lands after LocY=20.
TEST(KeywordProcessor, LocationWordsComeFirstAndTheWindowHoldsTheWholeText) {
  KwList list;
  Quor::CString text;
  Quor::CWindow* main =
      Process(list, text, "{'hidden': True, 'x': 10, 'y': 20, 'font': 12}", "(Opt('Size_X=3,'),)");
  ASSERT_NE(main, nullptr);
  EXPECT_STREQ(text.GetText(), "SizeX=3,,LocX=10,LocY=20,,hidden,font=12,");
  EXPECT_STREQ(main->GetOptionText(), text.GetText());
  Quor::stKwTable_t table;
  // Turns the linked entries into a table looked up by id; an id with no entry gives null.
  Quor::kwType::BuildKwTable(&list.Head(), &table);
  ASSERT_TRUE(table.Get(Quor::kwId::Pos));
  // The separate keywords x and y end up in one entry that holds both numbers.
  auto pos = table.Get(Quor::kwId::Pos)->Get<Quor::stKwIntPair_t>();
  EXPECT_EQ(pos.x, 10);
  EXPECT_EQ(pos.y, 20);
  EXPECT_EQ(table.Get(Quor::kwId::FontSize)->Get<int32_t>(), 12);

  // The same text object is used again, so the pass has to empty it as well as clear the window's
  // copy.
  KwList none;
  EXPECT_EQ(Process(none, text, "None"), nullptr);
  EXPECT_STREQ(text.GetText(), "");
  EXPECT_EQ(main->GetOptionText(), nullptr);
}

// There are twenty-one keys, one more than the number of text values that can become entries. The
// last one, pengradientcolor, gets no entry but must still appear in the option text.
TEST(KeywordProcessor, TwentyTextsMakeEntriesAndEveryTextReachesTheOptionText) {
  const char* keys[] = {"title",           "label",      "style",    "aftertitle",  "beforetitle",
                        "cbtitlecell",     "linecaps",   "autodraw", "jointype",    "font",
                        "labelfont",       "textcolor",  "bgcolor",  "fgcolor",     "color",
                        "labelcolor",      "valuecolor", "pencolor", "bordercolor", "gradientcolor",
                        "pengradientcolor"};
  std::string dict = "{";
  // Each value repeats its key, which keeps the search below exact: color="color_v" is not found
  // inside labelcolor="labelcolor_v", though one key ends with the other.
  for (const char* k : keys) dict += std::string("'") + k + "': '" + k + "_v', ";
  dict += "}";
  KwList list;
  Quor::CString text;
  Process(list, text, dict.c_str());
  EXPECT_EQ(list.count, 20);
  for (const char* k : keys)
    EXPECT_NE(strstr(text.GetText(), (std::string(k) + "=\"" + k + "_v\"").c_str()), nullptr) << k;
  Quor::stKwTable_t table;
  Quor::kwType::BuildKwTable(&list.Head(), &table);
  EXPECT_STREQ(table.Get(Quor::kwId::Title)->Get<const char*>(), "title_v");
  EXPECT_EQ(table.Get(Quor::kwId::PenGradientColor), nullptr);  // the twenty-first text
}

// The keywords are drawn from the name map itself, so the test follows the flags that the map
// defines.
TEST(KeywordProcessor, AFullListKeepsTheFirstFiftyEntries) {
  std::string dict = "{";
  int n = 0;
  for (const auto& [key, entry] : Quorbind::KeywordNameMap())
    if (entry.kind == Quorbind::kKwFlag && entry.id != 116 && entry.id != 53 && entry.id != 82) {
      dict += "'" + key + "': True, ";
      n++;
    }
  dict += "}";
  // With fifty flags or fewer the list would not overflow, and the checks below would prove
  // nothing about the limit.
  ASSERT_GT(n, 50);
  KwList list;
  Quor::CString text;
  Process(list, text, dict.c_str());
  EXPECT_EQ(list.count, 50);
  // The count and the chain are checked separately, since an entry beyond the limit must be
  // neither counted nor linked.
  EXPECT_EQ(Quor::ChainLength(&list.Head()), 50u);
}

TEST(KeywordProcessor, TypedValuesReadBack) {
  KwList list;
  Quor::CString text;
  Process(list, text,
          "{'gradientcolor': 'red', 'pengradientcolor': (1, 2, 3), 'bordercolor': (4, 5, 6), 'range': (0.25, "
          "1e30), "
          "'boundbox': (1, 2, 3, 4), 'winpengradient': (5, 6, 7, 8, 45), 'pencolor': (9, 8, 7), "
          "'angle': 45, 'opacity': 127.9, 'size': (640.9, 480)}");
  Quor::stKwTable_t table;
  Quor::kwType::BuildKwTable(&list.Head(), &table);
  // These slots hold a pointer to a colour record, so the record is copied out through it. Call
  // this only with ids that have an entry, as a missing one gives null.
  auto record = [&](int id) { return *table.Get(id)->Get<const stColorGradient_t*>(); };
  EXPECT_EQ(record(268).color1.red, 255);
  EXPECT_EQ(record(268).color1.green, 0);
  EXPECT_EQ(record(269).color1.blue, 3);
  EXPECT_EQ(record(270).color1.red, 4);
  auto range = table.Get(Quor::kwId::RangeFloat)->Get<Quor::stKwFloatPair_t>();
  EXPECT_EQ(range.x, 0.25f);
  EXPECT_EQ(range.y, 1e30f);
  // The four numbers are read as left, top, right and bottom, so right is the third, 3.
  EXPECT_EQ(table.Get(Quor::kwId::BoundBox)->Get<RECT>().right, 3);
  // The first four of the five numbers fill the rectangle and the fifth is the angle.
  auto gradient = table.Get(Quor::kwId::WinPenGradient)->Get<Quor::stKwGradient_t>();
  EXPECT_EQ(gradient.rect.bottom, 8);
  EXPECT_EQ(gradient.angle, 45.0f);
  EXPECT_EQ(table.Get(Quor::kwId::PenColor)->Get<Quor::stKwPen_t>().color.color1.red, 9);
  EXPECT_EQ(table.Get(Quor::kwId::AngleDegFloat)->Get<float>(), 45.0f);
  // Fractions are cut off, not rounded: 127.9 becomes 127, and the width 640.9 below becomes 640.
  EXPECT_EQ(table.Get(Quor::kwId::Opacity)->Get<int32_t>(), 127);
  // The single keyword 'size' fills two entries, one for the width and one for the height.
  EXPECT_EQ(table.Get(Quor::kwId::Width)->Get<int32_t>(), 640);
  EXPECT_EQ(table.Get(Quor::kwId::Height)->Get<int32_t>(), 480);

  // A copy of the list owns its values: the original and its pool may go.
  auto* kept = new Quor::stKwList_t<50>(list);
  // Resetting the original and then overwriting its pooled texts gives a pointer still leading
  // from the copy into the original a chance to show up as a wrong value.
  list = KwList();
  list.pool.texts.slots.fill(std::string(64, 'x'));
  Quor::stKwTable_t keptTable;
  Quor::kwType::BuildKwTable(&kept->Head(), &keptTable);
  EXPECT_EQ(keptTable.Get(Quor::kwId::GradientColor)->Get<const stColorGradient_t*>()->color1.red, 255);
  EXPECT_EQ(keptTable.Get(Quor::kwId::PenGradientColor)->Get<const stColorGradient_t*>()->color1.blue, 3);
  delete kept;
}

// A call made while another is running (here from an option object's attribute) has its own texts
// and colour records: the outer call's are untouched.
PyObject* InnerCall(PyObject*, PyObject*) {
  KwList inner;
  Quor::CString text;
  // Uses title and gradientcolor just as the outer call does, so any storage shared between the
  // two calls would be overwritten here.
  PyRef dict = Eval("{'title': 'inner', 'gradientcolor': (9, 9, 9), 'bgcolor': 'blue'}");
  PyObject* slots[20] = {};
  // Changes the current function name in the middle of the outer call, whose later message must
  // name KwTest all the same.
  Utils::SetCurrentFunction("InnerCall");
  Utils::ProcessKeywords(slots, inner, text, dict.get());
  // This becomes the value of the option object's attribute, which the outer call expands to
  // Font=5.
  return PyUnicode_FromString("Font(5)");
}
// Kept at namespace scope because a Python function object refers to its definition by pointer and
// does not copy it.
PyMethodDef g_innerDef = {"inner_call", InnerCall, METH_NOARGS, nullptr};

TEST(KeywordProcessor, ACallInsideACallLeavesTheOuterValuesIntact) {
  PyRef fn(PyCFunction_New(&g_innerDef, nullptr));
  // The dictionary takes its own reference, so the function remains callable by name from the
  // script.
  PyDict_SetItemString(MainDict(), "inner_call", fn.get());
  Exec(
      "class Nested:\n"
      "    @property\n"
      "    def _opt__text(self):\n"
      "        return inner_call()\n");
  KwList list;
  Quor::CString text;
  // The order matters: title and gradientcolor are stored before the nested call runs, while label
  // and the unknown 'colour' are handled after it, so both sides of the interruption are tested.
  PyRef dict =
      Eval("{'title': 'outer', 'gradientcolor': (1, 2, 3), 'kw': Nested(), 'label': 'after', 'colour': 1}");
  PyObject* slots[20] = {};
  // Empties the stored warnings first, because the comparison below expects exactly one.
  TakeWarnings();
  Utils::SetCurrentFunction("KwTest");
  Utils::ProcessKeywords(slots, list, text, dict.get());
  // The colour (1, 2, 3) is written in hexadecimal with blue first, giving 030201. The unknown
  // keyword adds nothing to the text.
  EXPECT_STREQ(text.GetText(), ",title=\"outer\",gradientcolor=\\x030201 ,Font=5,label=\"after\",");
  // The outer call's messages still name the outer function.
  EXPECT_EQ(TakeWarnings(),
            std::vector<std::string>{"AttributeError: KwTest(): Do not recognize keyword \"colour\""});
  Quor::stKwTable_t table;
  Quor::kwType::BuildKwTable(&list.Head(), &table);
  EXPECT_STREQ(table.Get(Quor::kwId::Title)->Get<const char*>(), "outer");
  EXPECT_STREQ(table.Get(Quor::kwId::Label)->Get<const char*>(), "after");
  EXPECT_EQ(table.Get(Quor::kwId::GradientColor)->Get<const stColorGradient_t*>()->color1.red, 1);
}

// In the option text a true flag is a bare word, a text is quoted and a number is not. The table
// then returns the caps and the colour as text.
TEST(VectorKeywords, WordsFlagsAndCentresAsTheVectorLineReadsThem) {
  Utils::SetCurrentFunction("KwTest");
  PyRef dict =
      Eval("{'labelup': True, 'color': 'red', 'begcap': 'arrow', 'endcap': 'round', 'opacity': 128}");
  PyObject* slots[20] = {};
  VkwList list;
  Quor::CString text;
  Utils::ProcessVectorKeywords(slots, list, text, dict.get());
  EXPECT_STREQ(text.GetText(), ",labelup,color=\"red\",begcap=\"arrow\",endcap=\"round\",opacity=128,");
  Quor::stVkwTable_t table;
  Quor::vkwType::BuildVkwTable(&list.Head(), &table);
  EXPECT_STREQ(table.Get(Quor::vkwId::BegCap)->Get<const char*>(), "arrow");
  EXPECT_STREQ(table.Get(Quor::vkwId::EndCap)->Get<const char*>(), "round");
  EXPECT_STREQ(table.Get(Quor::vkwId::ColorText)->Get<const char*>(), "red");
  EXPECT_EQ(table.Get(Quor::vkwId::Opacity)->Get<int32_t>(), 128);
}

// Slots several factories share hold one layout whatever factory made them.
TEST(VectorKeywords, SharedSlotsReadBackInTheirOneLayout) {
  struct {
    const char* keywords;
    int slot;
    // The values are either whole or binary fractions such as 5.5 and 7.25, which float and double
    // hold exactly, so the comparisons below need no tolerance.
    double x, y;  // y only for the centre
  } cases[] = {
      {"{'begcapsize': 5}", 10, 5, 0},
      {"{'begcapsize': 5.5}", 10, 5.5, 0},
      {"{'endcapsize': 6}", 11, 6, 0},
      {"{'endcapsize': 6.5}", 11, 6.5, 0},
      {"{'capsize': 7}", 12, 7, 0},
      {"{'capsize': 7.25}", 12, 7.25, 0},
      {"{'anglerad': 1}", 17, 1, 0},
      {"{'anglerad': 0.5}", 17, 0.5, 0},
      {"{'setcenter': (10, 20)}", 34, 10, 20},
      {"{'setcenter': (10.5, 20)}", 34, 10.5, 20},
  };
  // Each slot is tried with an integer and with a fraction, because reading it back with one fixed
  // type works only if both forms are stored alike.
  for (auto& c : cases) {
    PyRef dict = Eval(c.keywords);
    PyObject* slots[20] = {};
    VkwList list;
    Quor::CString text;
    Utils::ProcessVectorKeywords(slots, list, text, dict.get());
    Quor::stVkwTable_t table;
    Quor::vkwType::BuildVkwTable(&list.Head(), &table);
    // Stops the test if the entry is missing, since the reads below go straight through the
    // returned pointer.
    ASSERT_TRUE(table.Get(c.slot)) << c.keywords;
    if (c.slot == 34) {
      auto p = table.Get(Quor::vkwId::SetCenter)->Get<Quor::stVkwDoublePair_t>();
      EXPECT_EQ(p.x, c.x) << c.keywords;
      EXPECT_EQ(p.y, c.y) << c.keywords;
    } else if (c.slot == 17) {
      // This slot holds a float, whereas the cap sizes hold a double and the centre a pair of
      // doubles; reading with the wrong type would misinterpret the stored bytes.
      EXPECT_EQ(table.Get(Quor::vkwId::AngleRad)->Get<float>(), (float)c.x) << c.keywords;
    } else {
      EXPECT_EQ(table.Get(c.slot)->Get<double>(), c.x) << c.keywords;
    }
  }
  TakeWarnings();
}

TEST(VectorKeywords, ShowCenterTrueIsCyanAndFalseAddsNothing) {
  for (const char* value : {"True", "False"}) {
    PyRef dict = Eval((std::string("{'showcenter': ") + value + "}").c_str());
    PyObject* slots[20] = {};
    VkwList list;
    Quor::CString text;
    Utils::ProcessVectorKeywords(slots, list, text, dict.get());
    Quor::stVkwTable_t table;
    Quor::vkwType::BuildVkwTable(&list.Head(), &table);
    // Wrapped in a std::string because comparing the plain pointers would compare addresses. The
    // False case ends here, as there is no entry to read.
    if (std::string(value) == "False") {
      EXPECT_EQ(list.count, 0);
      continue;
    }
    // True carries no colour of its own, so the entry must hold the default: red 0, green 255,
    // blue 255.
    auto c = table.Get(Quor::vkwId::ShowCenter)->Get<Quor::RgbColor>();
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 255);
    EXPECT_EQ(c.blue, 255);
  }
}

}  // namespace
