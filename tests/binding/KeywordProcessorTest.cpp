// The keyword processors called directly, row by row of both name tables: each accepted value form
// and one refused form, to option text, typed entries and warnings.
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Embedded.h"
#include "options/KwFactories.h"
#include "options/VectorKw.h"
#include "python/CallFrame.h"
#include "python/keywords/KeywordProcessor.h"
#include "python/keywords/NameTables.h"

using namespace quortest;
using Quorbind::KwList;
using Quorbind::VkwList;
namespace Utils = Quorbind::Utils;

// Leak checking reads the interpreter's suppressions (the layer already names its own).
extern "C" const char* __lsan_default_options() { return "suppressions=" QUOR_BINDING_TEST_DIR "/lsan.supp"; }

namespace {

// What a keyword that reads one number adds to its own text for a list or tuple holding one.
#define ONE_NUMBER_SAID(kind)                                                            \
  " It is a " kind                                                                       \
  " holding one number, which is not read as a number (an int or a float is): give the " \
  "number itself."

::testing::Environment* const g_python = ::testing::AddGlobalTestEnvironment(new EmbeddedPython);

// What one call gave.
struct stOutcome_t {
  // Holds at least a comma: a row that writes nothing still expects ",", so an empty string here
  // would fail every row.
  std::string text;
  std::vector<int> ids;  // option ids of the list's entries, in order
  // Each as "Category: text", the form the Python recorder stores and Warned() rebuilds.
  std::vector<std::string> warnings;
  bool main = false;
};

// The warnings a row expects, in the form TakeWarnings() gives them. "AttributeError: " is the
// category name the Python recorder puts in front, and "KwTest(): " comes from the name Run()
// sets, so a change to either must be made here as well. A row's text Do not recognize keyword
// "hidden" becomes AttributeError: KwTest(): Do not recognize keyword "hidden". The result has one
// entry at most, so comparing whole vectors also catches a warning issued twice.
std::vector<std::string> Warned(const char* text) {
  // Null and "" both mean that the call must stay silent, so the expected list is empty.
  if (!text || !*text) return {};
  return {std::string("AttributeError: KwTest(): ") + text};
}

// Runs the processor over keywords (a Python dict expression) and positional option objects (a
// tuple expression); the list stays for the caller to read.
template <class List>
stOutcome_t Run(List& list, const char* keywords, const char* positional = "()") {
  // Set before the processor runs, because the warnings it issues begin with this name and
  // Warned() expects it.
  Utils::SetCurrentFunction("KwTest");
  PyRef dict = Eval(keywords);
  PyRef args = Eval(positional);
  // Borrowed references: args owns the objects and must outlive the processor call. The loop fills
  // at most 19 of the 20 slots, so the array keeps a null pointer at its end however long the
  // tuple is.
  PyObject* slots[20] = {};
  // When the expression raised, Eval() has already failed the test and args is empty; testing it
  // first keeps a null pointer out of PyTuple_Size, and the call goes on with no positional
  // options.
  for (Py_ssize_t i = 0; args && i < PyTuple_Size(args.get()) && i < 19; ++i)
    slots[i] = PyTuple_GetItem(args.get(), i);
  Quor::CString text;
  Quor::CWindow* main;
  // The two processors take different list types, so the choice has to be made at compile time:
  // with a plain if, both calls would be compiled for each List and one of them would not match.
  // In either branch the expression "None" passes a null dictionary, which stands for a call
  // without keywords.
  if constexpr (std::is_same_v<List, KwList>)
    main = Utils::ProcessKeywords(slots, list, text, dict.get() == Py_None ? nullptr : dict.get());
  else
    main = Utils::ProcessVectorKeywords(slots, list, text, dict.get() == Py_None ? nullptr : dict.get());
  // A refused value is expected to come back as a warning and not as a Python exception, so an
  // error still pending here is a failure, whatever the row says.
  EXPECT_FALSE(PyErr_Occurred()) << keywords;
  // Has to come before TakeWarnings(), which runs Python code itself and must not start with an
  // exception pending. It also keeps one row's error from being blamed on the next.
  PyErr_Clear();
  // The text is copied into a std::string, since the CString ends with this function.
  // TakeWarnings() empties the record as it reads it, so the next call starts with none; warnings
  // left over from code run before this call would be counted here.
  stOutcome_t out{text.GetText(), {}, TakeWarnings(), main != nullptr};
  // The order of the entries is part of what the rows check: "size" must give 221, 132, 134 in
  // that sequence. The list itself belongs to the caller, which can go on to read the values, as
  // the test of offsets and pads does.
  for (int i = 0; i < list.count; ++i) out.ids.push_back(list.entries[i].id);
  return out;
}

// One call with one keyword, and all that it must give. The strings are plain pointers that the
// row does not own: literals serve as they are, while text built at run time needs storage that
// outlives the rows, as FlagRows() provides.
struct stRow_t {
  // Put between single quotes in a Python dict expression, so it cannot hold a quote itself.
  const char* key;       // the name as written
  // Evaluated in __main__, where numpy and the class Opt are at hand from the interpreter's start,
  // so a row can pass numpy.array([255, 0, 0]) or Opt('Font(12)').
  const char* value;     // a Python expression
  // Compared exactly, with the commas at both ends; "," alone means that the keyword wrote
  // nothing.
  const char* text;      // the whole option text
  // Empty for a refused value, and also for an accepted one that lives in the option text alone,
  // such as "numlines".
  std::vector<int> ids;  // option ids made
  // Given without the category and function name, which Warned() adds.
  const char* warning;   // "" for none
};

// Runs each row by itself and compares text, ids and warnings. The flag picks the table by picking
// the list type, from which Run() deduces the processor. The checks are EXPECTs, so one wrong row
// does not hide those after it, and the dict expression in the message tells which row failed.
void CheckRows(const std::vector<stRow_t>& rows, bool vector, std::set<std::string>& covered) {
  for (const stRow_t& row : rows) {
    // The row offsetx with -7.9 becomes {'offsetx': -7.9}. The value goes in unquoted, so a text
    // value has to bring its own quotes, as "'red'" does.
    std::string keywords = std::string("{'") + row.key + "': " + row.value + "}";
    // Declared outside the branches because the two list types differ; what is compared below is
    // the same for both.
    stOutcome_t got;
    if (vector) {
      // A new list for each row, so that the ids compared below are this row's and not those of
      // earlier rows too.
      VkwList list;
      got = Run(list, keywords.c_str());
    } else {
      KwList list;
      got = Run(list, keywords.c_str());
    }
    EXPECT_EQ(got.text, row.text) << keywords;
    EXPECT_EQ(got.ids, row.ids) << keywords;
    EXPECT_EQ(got.warnings, Warned(row.warning)) << keywords;
    // Stored in the form KeywordKey() gives, to be looked up by the keys of a name table. A row
    // counts as covered even when its checks failed, so a wrong row is not reported a second time
    // as a missing one.
    covered.insert(Quorbind::KeywordKey(row.key));
  }
}

// The end of the refusal text that the flags share; FlagRows() puts the quoted name in front, as
// in Keyword "center" should be a boolean value (True or False).
const char* const kBool = "should be a boolean value (True or False).";

// Rows of the flags: True writes the word, False writes nothing, both make the entry; a number is
// refused.
std::vector<stRow_t> FlagRows() {
  // One line here becomes three rows, for True, False and 1.
  struct {
    const char* key;
    // Can differ from the name: "hide" writes hidden, "horizontal" writes horz, "justtextcenter"
    // writes textcenterx, and "reverse" writes Reversed with a capital, which the exact comparison
    // of the text insists on.
    const char* word;
    int id;  // -1: option text only
  } flags[] = {
      {"center", "center", 254},
      {"centerx", "centerx", 254},
      {"centery", "centery", 254},
      {"centerxy", "centerxy", 102},
      {"justcenter", "justcenter", 254},
      {"justcenterx", "justcenterx", 254},
      {"justcentery", "justcentery", 254},
      {"justcenterxy", "justcenterxy", 102},
      {"textcenter", "textcenterx", 256},
      {"justtextcenterx", "justtextcenterx", 256},
      {"justtextcenter", "textcenterx", 256},
      {"textcenterx", "textcenterx", 256},
      {"horz", "horz", 118},
      {"horizontal", "horz", 118},
      {"vert", "vert", 119},
      {"vertical", "vert", 119},
      {"wincolors", "wincolors", 105},
      {"password", "password", 153},
      {"readonly", "readonly", 160},
      {"multiline", "multiline", 152},
      {"numbersonly", "numbersonly", 162},
      {"wantreturn", "wantreturn", 166},
      {"realtime", "realtime", 34},
      {"directdraw", "directdraw", 33},
      {"justbottomcenter", "justbottomcenter", 254},
      {"justbottomleft", "justbottomleft", 254},
      {"justbottomright", "justbottomright", 254},
      {"justtopcenter", "justtopcenter", 254},
      {"justtopleft", "justtopleft", 254},
      {"justtopright", "justtopright", 254},
      {"reversed", "reversed", 240},
      {"reverse", "Reversed", 240},
      {"nocancel", "nocancel", 214},
      {"noclose", "noclose", 70},
      {"allowclose", "allowclose", -1},
      {"noautoupdate", "noautoupdate", 73},
      {"progressbar", "progressbar", 212},
      {"waitforclose", "waitforclose", 241},
      {"border", "border", 50},
      {"noborder", "noborder", 48},
      {"thickborder", "thickborder", 156},
      {"recessed", "recessed", 52},
      {"recessedborder", "recessed", 52},
      {"vscroll", "vscroll", 154},
      {"hscroll", "hscroll", 155},
      {"iconinfo", "iconinfo", 230},
      {"iconstop", "iconstop", 229},
      {"iconwarning", "iconwarning", 228},
      {"zoombox", "zoombox", 239},
      {"arrowbox", "arrowbox", 144},
      {"noblanks", "noblanks", 200},
      {"cancelok", "cancelok", 210},
      {"maximize", "maximize", 233},
      {"maximized", "maximized", 233},
      {"hide", "hidden", 31},
      {"hidden", "hidden", 31},
      {"fullscreen", "fullscreen", 261},
      {"autocapture", "autocapture", 18},
      {"popup", "popup", 206},
      {"normalized", "normalized", -1},
      {"normalize", "normalize", -1},
      {"noerror", "noerror", -1},
      {"interactive", "interactive", -1},
      {"asfloat", "asfloat", 59},
      {"allowrollover", "allowrollover", 131},
      {"updatenow", "updatenow", 238},
      {"update", "update", 238},
      {"filled", "filled", 260},
      {"bindtowindow", "bindtowindow", 153},
      {"dontpromote", "dontpromote", 19},
      {"peek", "peek", -1},
  };
  // Static so that the strings outlive the return. The next call clears them, so the text and
  // warning pointers of rows from an earlier call must no longer be read then; the key and value
  // pointers are literals and stay good.
  static std::vector<std::string> texts;  // the rows point into it
  texts.clear();
  // Two strings per flag, reserved in full before any pointer is taken. If the vector grew in the
  // loop, its strings would move, and a short one such as ",hidden," is commonly kept inside the
  // string object itself, so the c_str() already stored in a row would dangle. Adding a third
  // string per flag means raising this factor.
  texts.reserve(std::size(flags) * 2);
  std::vector<stRow_t> rows;
  for (auto& f : flags) {
    // An id of -1 becomes an empty list, not a list holding -1: "peek" writes its word and must
    // make no entry.
    std::vector<int> ids = f.id < 0 ? std::vector<int>{} : std::vector<int>{f.id};
    // The word goes in first and the warning second; the rows below rely on that order when they
    // take size() - 2 for the word and back() for the warning.
    texts.push_back(std::string(",") + f.word + ",");
    texts.push_back(std::string("Keyword \"") + f.key + "\" " + kBool);
    rows.push_back({f.key, "True", texts[texts.size() - 2].c_str(), ids, ""});
    // False must still make the entry, with no word in the text. For "center" that is the text ","
    // with id 254, so a check of the text alone would miss a lost entry.
    rows.push_back({f.key, "False", ",", ids, ""});
    // In Python 1 == True holds, so this row fails if a flag is read by its truth value instead of
    // its type: the number must leave no word and no entry, just the warning.
    rows.push_back({f.key, "1", ",", {}, texts.back().c_str()});
  }
  // The vector is returned by value, but its pointers still lead into the static strings above.
  return rows;
}

// The covered set is there because CheckRows() asks for one; whether the table is complete is
// judged by a test of its own, which joins these names with those of GeneralRows().
TEST(KeywordRows, EveryFlagOfTheGeneralTable) {
  std::set<std::string> covered;
  CheckRows(FlagRows(), false, covered);
}

// The other rows of the general table, kind by kind.
const std::vector<stRow_t>& GeneralRows() {
  // Built once, from literals, and shared by two tests. In the expected texts a colour is written
  // as hex in the order blue, green, red: (0, 128, 255) gives ff, 80, 00 and so \xff8000. Integer
  // kinds drop the fraction, so -7.9 is written as -7. A one-number list or tuple gets the added
  // ONE_NUMBER_SAID sentence where one number is wanted, as for "pady" with (3,), but not where a
  // pair is, as for "winsize" with (1,), nor when it is empty.
  static const std::vector<stRow_t> rows = {
      // Option text: plain text passes unexpanded, an option object is expanded.
      {"kw", "'Font(12)'", ",Font(12),", {58}, ""},
      {"kw", "Opt('Font(12)')", ",Font=12,", {}, ""},
      {"kw", "5", ",", {}, "Option keyword \"kw\" should be a text string."},
      {"opts", "'a_b,c'", ",ab,c,", {58}, ""},
      {"opts", "None", ",", {}, "Option keyword \"opts\" should be a text string."},
      // Texts.
      {"aftertitle", "'A'", ",aftertitle=\"A\",", {244}, ""},
      {"aftertitle", "5", ",", {}, "Option keyword \"aftertitle\" should be a text string."},
      {"beforetitle", "'B'", ",beforetitle=\"B\",", {243}, ""},
      {"beforetitle", "b'B'", ",", {}, "Option keyword \"beforetitle\" should be a text string."},
      {"cbtitlecell", "'C'", ",cbtitlecell=\"C\",", {185}, ""},
      {"titlecell", "'C'", ",cbtitlecell=\"C\",", {185}, ""},
      {"titlecell", "1.5", ",", {}, "Option keyword \"titlecell\" should be a text string."},
      {"title", "'Hi there'", ",title=\"Hi there\",", {38}, ""},
      {"title", "['x']", ",", {}, "Option keyword \"title\" should be a text string."},
      {"label", "'L'", ",label=\"L\",", {127}, ""},
      {"label", "3", ",", {}, "Option keyword \"label\" should be a text string."},
      {"style", "'S'", ",style=\"S\",", {123}, ""},
      {"style", "3", ",", {}, "Option keyword \"style\" should be a text string."},
      {"linecaps", "'round'", ",linecaps=\"round\",", {263}, ""},
      {"linecaps", "3", ",", {}, "Option keyword \"linecaps\" should be a text string."},
      {"autodraw", "'on'", ",autodraw=\"on\",", {137}, ""},
      {"autodraw", "3", ",", {}, "Option keyword \"autodraw\" should be a text string."},
      {"jointype", "'miter'", ",jointype=\"miter\",", {267}, ""},
      {"jointype", "3", ",", {}, "Option keyword \"jointype\" should be a text string."},
      // Flags the table lists as text: a bool sets the flag; a text is option text only.
      {"resizeok", "True", ",resizeok,", {32}, ""},
      {"resizeok", "'yes'", ",resizeok=\"yes\",", {}, ""},
      {"resizeok", "3", ",", {}, "Option keyword \"resizeok\" should be a text string."},
      {"labelleft", "True", ",labelleft,", {145}, ""},
      {"labelleft", "'Name'", ",labelleft=\"Name\",", {}, ""},
      {"labelright", "True", ",labelright,", {146}, ""},
      {"labelright", "2", ",", {}, "Option keyword \"labelright\" should be a text string."},
      {"labeltop", "False", ",", {147}, ""},
      {"labeltop", "2", ",", {}, "Option keyword \"labeltop\" should be a text string."},
      {"labelbottom", "True", ",labelbottom,", {148}, ""},
      {"labelbottom", "2", ",", {}, "Option keyword \"labelbottom\" should be a text string."},
      // Integers: floats truncated toward zero; out of 32 bits or no number refused.
      {"xoffset", "7", ",offsetx=7,", {85}, ""},
      {"xoffset", "'a'", ",", {}, "Keyword \"xoffset\" must be a valid number (integer or float)."},
      {"offsetx", "-7.9", ",offsetx=-7,", {85}, ""},
      {"offsetx", "2**31", ",", {}, "Keyword \"offsetx\" must be a valid number (integer or float)."},
      {"yoffset", "7.9", ",offsety=7,", {86}, ""},
      {"yoffset", "1e300", ",", {}, "Keyword \"yoffset\" must be a valid number (integer or float)."},
      {"offsety", "-2**31", ",offsety=-2147483648,", {86}, ""},
      {"offsety", "float('nan')", ",", {}, "Keyword \"offsety\" must be a valid number (integer or float)."},
      {"interact", "1", ",interact=1,", {}, ""},
      {"interact", "None", ",", {}, "Keyword \"interact\" must be a valid number (integer or float)."},
      {"numlines", "4", ",numlines=4,", {}, ""},
      {"numlines", "'4'", ",", {}, "Keyword \"numlines\" must be a valid number (integer or float)."},
      {"padx", "3", ",padx=3,", {85}, ""},
      {"padx", "float('inf')", ",", {}, "Keyword \"padx\" must be a valid number (integer or float)."},
      {"pady", "3.0", ",pady=3,", {86}, ""},
      {"pady",
       "(3,)",
       ",",
       {},
       "Keyword \"pady\" must be a valid number (integer or float)." ONE_NUMBER_SAID("tuple")},
      {"percent", "50", ",percent=50,", {237}, ""},
      {"percent", "-2**40", ",", {}, "Keyword \"percent\" must be a valid number (integer or float)."},
      {"width", "640", ",width=640,", {132}, ""},
      {"width", "'wide'", ",", {}, "Keyword \"width\" must be a valid number (integer or float)."},
      {"height", "480.5", ",height=480,", {134}, ""},
      {"height",
       "[480]",
       ",",
       {},
       "Keyword \"height\" must be a valid number (integer or float)." ONE_NUMBER_SAID("list")},
      // Colours: a name, (r,g,b) in every form; components outside 0..255 refused.
      {"labelcolor", "'red'", ",labelcolor=\"red\",", {140}, ""},
      {"labelcolor", "(0, 128, 255)", ",labelcolor=\\xff8000 ,", {141}, ""},
      {"labelcolor",
       "(1, 2)",
       ",",
       {},
       "Color value for keyword \"labelcolor\" was not a valid color.  A color should be a list, tuple, "
       "array of "
       "RGB values or a color name string."},
      {"valuecolor", "'blue'", ",valuecolor=\"blue\",", {107}, ""},
      {"valuecolor", "[1, 2, 3]", ",valuecolor=\\x030201 ,", {106}, ""},
      {"valuecolor",
       "(-5, 0, 0)",
       ",",
       {},
       "Color value for keyword \"valuecolor\" was not a valid color.  A color should be a list, tuple, "
       "array of "
       "RGB values or a color name string."},
      {"textcolor", "numpy.array([255, 0, 0])", ",textcolor=\\x0000ff ,", {46}, ""},
      {"textcolor",
       "(256, 0, 0)",
       ",",
       {},
       "Color value for keyword \"textcolor\" was not a valid color.  A color should be a list, tuple, array "
       "of "
       "RGB values or a color name string."},
      {"bgcolor", "'white'", ",bgcolor=\"white\",", {45}, ""},
      {"bgcolor", "(0, 0, 0)", ",bgcolor=\\x000000 ,", {44}, ""},
      {"bgcolor",
       "5",
       ",",
       {},
       "Color value for keyword \"bgcolor\" was not a valid color.  A color should be a list, tuple, array "
       "of RGB "
       "values or a color name string."},
      {"fgcolor", "(1, 2, 3)", ",fgcolor=\\x030201 ,", {46}, ""},
      {"fgcolor", "'green'", ",fgcolor=\"green\",", {47}, ""},
      {"color", "(9, 9, 9)", ",color=\\x090909 ,", {46}, ""},
      {"color",
       "None",
       ",",
       {},
       "Color value for keyword \"color\" was not a valid color.  A color should be a list, tuple, array of "
       "RGB "
       "values or a color name string."},
      {"pencolor", "'red'", ",pencolor=\"red\",", {8}, ""},
      {"pencolor", "(255, 0, 0)", ",pencolor=\\x0000ff ,", {8}, ""},
      {"bordercolor", "'red'", ",bordercolor=\"red\",", {270}, ""},
      {"bordercolor", "(255, 0, 0)", ",bordercolor=\\x0000ff ,", {270}, ""},
      {"gradientcolor", "'red,blue'", ",gradientcolor=\"red,blue\",", {268}, ""},
      {"gradientcolor", "(0, 255, 0)", ",gradientcolor=\\x00ff00 ,", {268}, ""},
      {"pengradientcolor", "'red'", ",pengradientcolor=\"red\",", {269}, ""},
      {"pengradientcolor", "(0, 0, 255)", ",pengradientcolor=\\xff0000 ,", {269}, ""},
      // Fonts.
      {"font", "'Arial'", ",font=\"Arial\",", {43}, ""},
      {"font", "12", ",font=12,", {41}, ""},
      {"font", "True", ",font=1,", {41}, ""},
      {"font", "12.5", ",font=12.5,", {42}, ""},
      {"font",
       "[12]",
       ",",
       {},
       "For keyword \"font\" a valid font type was not found.  A valid font type is a string name of the "
       "font or a "
       "number specifying the font size." ONE_NUMBER_SAID("list")},
      {"labelfont", "'Arial'", ",labelfont=\"Arial\",", {137}, ""},
      {"labelfont", "9", ",labelfont=9,", {138}, ""},
      {"labelfont", "9.5", ",labelfont=9.5,", {139}, ""},
      {"labelfont",
       "2**33",
       ",",
       {},
       "For keyword \"labelfont\" a valid font type was not found.  A valid font type is a string name of "
       "the font "
       "or a number specifying the font size."},
      // Ranges.
      {"range", "(1, 9)", ",MinValue=1,MaxValue=9,", {114}, ""},
      {"range", "[0.5, 2]", ",MinValue=0.5,MaxValue=2,", {115}, ""},
      {"range",
       "'a'",
       ",",
       {},
       "Keyword \"range\" should be a range pair of integers, floats in a tuple, list or an array, i.e. "
       "range=(50,10)"},
      {"range",
       "(float('nan'), 1.0)",
       ",",
       {},
       "Keyword \"range\" should be a range pair of integers, floats in a tuple, list or an array, i.e. "
       "range=(50,10)"},
      // Numbers: no option text.
      {"pensize", "3", ",", {2}, ""},
      {"pensize", "2.5", ",", {3}, ""},
      {"pensize", "'x'", ",", {}, "Keyword \"pensize\" must be a valid number (integer or float)."},
      {"bordersize", "3", ",", {2}, ""},
      // Ints past 32 bits are read as -1, as the number, pair and rectangle readers take them.
      {"bordersize", "2**32", ",", {2}, ""},
      {"angledeg", "30", ",", {6}, ""},
      {"angledeg", "30.5", ",", {7}, ""},
      {"angledeg",
       "float('nan')",
       ",",
       {},
       "Keyword \"angledeg\" must be a valid number (integer or float)."},
      {"angle", "45", ",", {7}, ""},
      {"angle", "45.5", ",", {7}, ""},
      {"angle", "None", ",", {}, "Keyword \"angle\" must be a valid number (integer or float)."},
      {"opacity", "128", ",", {13}, ""},
      {"opacity", "127.9", ",", {13}, ""},
      {"opacity", "'half'", ",", {}, "Keyword \"opacity\" must be a valid number (integer or float)."},
      {"gradientangle", "90", ",", {21}, ""},
      {"gradientangle",
       "'x'",
       ",",
       {},
       "Keyword \"gradientangle\" must be a valid number (integer or float)."},
      {"gradientanglerad", "1.5", ",", {22}, ""},
      {"gradientanglerad",
       "'x'",
       ",",
       {},
       "Keyword \"gradientanglerad\" must be a valid number (integer or float)."},
      {"pengradientangle", "90", ",", {26}, ""},
      {"pengradientangle",
       "[]",
       ",",
       {},
       "Keyword \"pengradientangle\" must be a valid number (integer or float)."},
      {"pengradientanglerad", "0.5", ",", {27}, ""},
      {"pengradientanglerad",
       "()",
       ",",
       {},
       "Keyword \"pengradientanglerad\" must be a valid number (integer or float)."},
      {"tension", "0.5", ",", {265}, ""},
      {"tension", "'x'", ",", {}, "Keyword \"tension\" must be a valid number (integer or float)."},
      {"id", "17", ",", {40}, ""},
      {"id", "17.9", ",", {40}, ""},
      {"id", "'x'", ",", {}, "Keyword \"id\" must be a valid number (integer or float)."},
      // A flag written in option text only.
      {"quoricon", "True", ",quoricon,", {}, ""},
      {"quoricon", "1", ",", {}, "Keyword \"quoricon\" should be a boolean value (True or False)."},
      // Locations and sizes.
      {"at", "(3, 4)", ",LocX=3,LocY=4,", {57}, ""},
      {"at", "(3.5, 4)", ",LocX=3.5,LocY=4,", {57}, ""},
      {"at",
       "5",
       ",",
       {},
       "Keyword \"at\" should be a  pair of integers, floats in a tuple, list or an array, i.e. at=(50,10)"},
      {"pos", "[1, 2]", ",LocX=1,LocY=2,", {57}, ""},
      {"pos",
       "(1e10, 2)",
       ",",
       {},
       "Keyword \"pos\" should be a  pair of integers, floats in a tuple, list or an array, i.e. at=(50,10)"},
      {"size", "(640, 480)", ",SizeX=640,SizeY=480,", {221, 132, 134}, ""},
      {"size", "(640.5, 480)", ",SizeX =640.5,SizeY=480,", {221, 132, 134}, ""},
      {"size",
       "'big'",
       ",",
       {},
       "Keyword \"size\" should be a  pair of integers, floats in a tuple, list or an array, i.e. "
       "size=(50,10)"},
      {"resize", "(1, 2)", ",SizeX=1,SizeY=2,", {221, 132, 134}, ""},
      {"resize", "(2**31, 2)", ",SizeX=-1,SizeY=2,", {221, 132, 134}, ""},
      {"setsize", "(1, 2)", ",SizeX=1,SizeY=2,", {221, 132, 134}, ""},
      {"setsize",
       "(float('nan'), 2.0)",
       ",",
       {},
       "Keyword \"setsize\" should be a  pair of integers, floats in a tuple, list or an array, i.e. "
       "size=(50,10)"},
      {"winsize", "(1, 2)", ",SizeX=1,SizeY=2,", {221, 132, 134}, ""},
      {"winsize",
       "(1,)",
       ",",
       {},
       "Keyword \"winsize\" should be a  pair of integers, floats in a tuple, list or an array, i.e. "
       "size=(50,10)"},
      // Rectangles.
      {"boundbox", "(1, 2, 3, 4)", ",", {30}, ""},
      {"boundbox",
       "(1, 2)",
       ",",
       {},
       "Keyword \"boundbox\" should be a set of 4 integers (representing x,y,w,h), floats in a tuple, list "
       "or an "
       "array, i.e. bound_bpx=(50,10,300,400)"},
      {"setregion", "[1, 2, 3, 4]", ",", {273}, ""},
      {"setregion", "(1, 2, 3, 2**40)", ",", {273}, ""},
      {"clipregion", "(1, 2, 3, 4)", ",", {273}, ""},
      {"clipregion",
       "'r'",
       ",",
       {},
       "Keyword \"clipregion\" should be a set of 4 integers (representing x,y,w,h), floats in a tuple, list "
       "or an "
       "array, i.e. bound_bpx=(50,10,300,400)"},
      // x and y: anything but a number is passed over silently.
      {"x", "5", ",LocX=5,,", {}, ""},
      {"x", "'5'", ",", {}, ""},
      {"x", "1e300", ",", {}, ""},
      {"y", "6.5", ",LocY=6,,", {}, ""},
      {"y", "None", ",", {}, ""},
      {"y", "2147483647", ",", {}, ""},
      // Placement and justification words.
      {"setcenter", "'Bottom_Left'", ",setcenter=\"Bottom_Left\",", {253}, ""},
      {"setcenter",
       "'nowhere'",
       ",setcenter=\"nowhere\",",
       {},
       "keyword: \"setcenter=\"nowhere\"\" --> String for keyword SetCenter should be something like "
       "\"bottom\",\"top\",\"topcenter\",\"center\",\"bottom_left\", etc."},
      {"setcenter", "5", ",", {}, "Option keyword for \"setcenter\" should be a text string."},
      {"just", "'top left'", ",just=\"top left\",", {255}, ""},
      {"just",
       "'sideways'",
       ",just=\"sideways\",",
       {},
       "keyword: \"just=\"sideways\"\" --> String for keyword should be something like "
       "\"bottom\",\"top\",\"topcenter\",\"center\",\"bottom_left\", etc."},
      {"textjust", "'CenterX'", ",textjust=\"CenterX\",", {257}, ""},
      {"textjust", "True", ",", {}, "Option keyword for \"textjust\" should be a text string."},
      // Values.
      {"default", "True", ",default=T,", {112}, ""},
      {"default", "False", ",default=F,", {112}, ""},
      {"default", "'abc'", ",default=\"abc\",", {74}, ""},
      {"default", "2.5", ",default=2.5,", {113}, ""},
      {"default", "3", ",default=3,", {113}, ""},
      {"default",
       "[1]",
       ",",
       {},
       "Keyword \"default\" should be an integer or float value." ONE_NUMBER_SAID("list")},
      {"default", "2**31", ",", {}, "Keyword \"default\" should be an integer or float value."},
      // A number or a rectangle.
      {"wingradient", "45", ",", {271}, ""},
      {"wingradient", "(1, 2, 3, 4)", ",", {271}, ""},
      {"wingradient", "(1, 2, 3, 4, 30)", ",", {271}, ""},
      {"wingradient",
       "'a'",
       ",",
       {},
       "Keyword \"wingradient\" should be a either a int/float value, or a set of 4 integers (representing "
       "x,y,w,h), "
       "floats in a tuple, list or an array, i.e. bound_bpx=(50,10,300,400)"},
      {"winpengradient", "12.5", ",", {272}, ""},
      {"winpengradient", "[1, 2, 3, 4, 90]", ",", {272}, ""},
      {"winpengradient",
       "float('nan')",
       ",",
       {},
       "Keyword \"winpengradient\" should be a either a int/float value, or a set of 4 integers "
       "(representing "
       "x,y,w,h), floats in a tuple, list or an array, i.e. bound_bpx=(50,10,300,400)"},
  };
  // A reference is enough here, since the rows are static and constant; FlagRows() has to return
  // its rows by value.
  return rows;
}

// Several names have more than one accepted form, and the id tells which was taken: "font" gives
// 43 for a name, 41 for an integer and 42 for a float, and "textcolor" gives 46 for a colour of
// three components. Text that looks right with the wrong id therefore still fails.
TEST(KeywordRows, EveryOtherRowOfTheGeneralTable) {
  std::set<std::string> covered;
  CheckRows(GeneralRows(), false, covered);
}

// Guards against a name added to the general table without rows here. It runs no processor and
// just compares names, so it holds whatever the rows' own results are.
TEST(KeywordRows, EveryNameOfTheGeneralTableHasRows) {
  std::set<std::string> covered;
  // The names go in as written, without KeywordKey(), so a row covers a table entry when its
  // spelling equals the table's key. The call refills the static strings of FlagRows(), which does
  // no harm as the loop reads row.key alone, a literal.
  for (const stRow_t& row : FlagRows()) covered.insert(row.key);
  for (const stRow_t& row : GeneralRows()) covered.insert(row.key);
  // An EXPECT with the key as its message, so that one run lists all the names without rows
  // instead of stopping at the first.
  for (const auto& [key, entry] : Quorbind::KeywordNameMap()) EXPECT_TRUE(covered.count(key)) << key;
}

// Offsets and pads are added to places and sizes by every widget that takes them: at the ends of
// int they enter both tables held within the coordinate bound.
TEST(KeywordRows, OffsetsAndPadsAtTheEndsOfIntAreHeldWithinTheCoordinateBound) {
  // Different names can lead to the same id: "xoffset", "offsetx" and "padx" all give 85 in the
  // general table, while "padx" and "labelpad" give 22 in the vector table. "padx" and "pady"
  // stand here once for each table because their ids differ between them.
  const struct {
    const char* keyword;
    bool vector;
    int id;
  } cases[] = {{"xoffset", false, 85}, {"yoffset", false, 86}, {"offsetx", false, 85}, {"offsety", false, 86},
               {"padx", false, 85},    {"pady", false, 86},    {"padx", true, 22},     {"pady", true, 23},
               {"labelpad", true, 22}, {"labelpady", true, 23}};
  // The two ends of int are still accepted as 32-bit numbers (2**31 itself is refused, as a row
  // for "offsetx" shows) and must then be cut to the bound. The -7 shows that an ordinary value
  // passes unchanged. The bound applies to the typed entry and not to the option text: the row for
  // "offsety" with -2**31 expects -2147483648 written out in full.
  const struct {
    // A Python expression; ** binds tighter than the minus sign, so "-2**31" is -(2**31), the
    // lowest int.
    const char* value;
    int32_t held;
  } ends[] = {{"2**31 - 1", Quor::kCoordLimit}, {"-2**31", -Quor::kCoordLimit}, {"-7", -7}};
  for (const auto& c : cases) {
    // Ten names with three values make thirty calls, each with a list of its own.
    for (const auto& e : ends) {
      std::string keywords = std::string("{'") + c.keyword + "': " + e.value + "}";
      // Generic because the two list types share no base named here. The call inside is written
      // ::Run since a TEST body is a member of a class derived from testing::Test, whose own
      // member Run would otherwise be found first and hide the function above.
      auto first = [&](auto& list) {
        ::Run(list, keywords.c_str());
        EXPECT_EQ(list.count, 1) << keywords;
        // An EXPECT does not stop the test, so without this return a call that made no entry would
        // go on to read entries[0], which was not filled.
        if (list.count != 1) return;
        EXPECT_EQ(list.entries[0].id, c.id) << keywords;
        // The word template is needed because the list's type depends on the lambda's auto
        // parameter; without it the < would be parsed as a comparison.
        EXPECT_EQ(list.entries[0].template Get<int32_t>(), e.held)
            << keywords << (c.vector ? " (vector)" : "");
      };
      // The list has to be declared in each branch, as its type is what makes Run() choose the
      // table.
      if (c.vector) {
        VkwList list;
        first(list);
      } else {
        KwList list;
        first(list);
      }
    }
  }
}

// Names shared with the general table can behave differently here, so rows must not be copied
// across unchecked. "labelfont" with a name gives id 19 here and 137 there; "opacity" with 128
// writes ",opacity=128," here and just "," there; "setcenter" takes a pair of numbers here and a
// placement word there.
const std::vector<stRow_t>& VectorRows() {
  // False is not treated alike by all names: "labelup" still makes its entry, 33, while
  // "showcenter" makes none, because it also takes colours and its False means that nothing is to
  // be shown. A bare number is no colour, so 7 is refused for "showcenter", whereas True gives the
  // same id, 35, as a colour of three components.
  static const std::vector<stRow_t> rows = {
      {"labelup", "True", ",labelup,", {33}, ""},
      {"labelup", "False", ",", {33}, ""},
      {"labelup", "1", ",", {}, "Keyword \"labelup\" should be a boolean value (True or False)."},
      {"color", "'red'", ",color=\"red\",", {9}, ""},
      {"color", "(255, 0, 0)", ",color=\\x0000ff ,", {8}, ""},
      {"color",
       "(1, 2, -3)",
       ",",
       {},
       "Color value for keyword \"color\" was not a valid color.  A color should be a list, tuple, array of "
       "RGB "
       "values or a color name string."},
      {"linecolor", "'red'", ",linecolor=\"red\",", {9}, ""},
      {"linecolor", "(0, 0, 0)", ",linecolor=\\x000000 ,", {8}, ""},
      {"labelcolor", "'red'", ",labelcolor=\"red\",", {30}, ""},
      {"labelcolor", "(0, 0, 1)", ",labelcolor=\\x010000 ,", {29}, ""},
      {"textcolor", "(0, 0, 1)", ",textcolor=\\x010000 ,", {29}, ""},
      {"textcolor",
       "3",
       ",",
       {},
       "Color value for keyword \"textcolor\" was not a valid color.  A color should be a list, tuple, array "
       "of RGB "
       "values or a color name string."},
      {"begcapcolor", "'red'", ",begcapcolor=\"red\",", {6}, ""},
      {"begcapcolor", "(1, 1, 1)", ",begcapcolor=\\x010101 ,", {4}, ""},
      {"endcapcolor", "'red'", ",endcapcolor=\"red\",", {7}, ""},
      {"endcapcolor", "(1, 1, 1)", ",endcapcolor=\\x010101 ,", {5}, ""},
      {"begcap", "'arrow'", ",begcap=\"arrow\",", {0}, ""},
      {"begcap", "1", ",", {}, "Option keyword \"begcap\" should be a text string."},
      {"endcap", "'round'", ",endcap=\"round\",", {1}, ""},
      {"endcap", "None", ",", {}, "Option keyword \"endcap\" should be a text string."},
      {"begcaptype", "'arrow'", ",begcaptype=\"arrow\",", {0}, ""},
      {"endcaptype", "'arrow'", ",endcaptype=\"arrow\",", {1}, ""},
      {"begcapsize", "5", ",", {10}, ""},
      {"begcapsize", "5.5", ",", {10}, ""},
      {"begcapsize", "'x'", ",", {}, "Keyword \"begcapsize\" must be a valid number (integer or float)."},
      {"endcapsize", "5", ",", {11}, ""},
      {"capsize", "5.5", ",", {12}, ""},
      {"opacity", "128", ",opacity=128,", {13}, ""},
      {"opacity", "'x'", ",", {}, "Keyword \"opacity\" must be a valid number (integer or float)."},
      {"title", "'T'", ",title=\"T\",", {14}, ""},
      {"angle", "30", ",", {15}, ""},
      {"angle", "30.5", ",", {16}, ""},
      {"angledeg", "30", ",", {15}, ""},
      {"anglerad", "1", ",", {17}, ""},
      {"anglerad", "0.5", ",", {17}, ""},
      {"labelfont", "'Arial'", ",labelfont=\"Arial\",", {19}, ""},
      {"labelfont", "12", ",labelfont=12,", {37}, ""},
      {"font", "12.7", ",font=12.7,", {37}, ""},
      {"font",
       "[1]",
       ",",
       {},
       "For keyword \"font\" a valid font type was not found.  A valid font type is a string name of the "
       "font or a "
       "number specifying the font size." ONE_NUMBER_SAID("list")},
      {"labeljust", "'left'", ",labeljust=\"left\",", {21}, ""},
      // A number is taken as the kind takes numbers: into the text, with no vector object of that id.
      {"labeljust", "3", ",labeljust=3,", {}, ""},
      {"labeljust", "2.5", ",labeljust=2.5,", {}, ""},
      {"just", "'left'", ",just=\"left\",", {21}, ""},
      {"labelpad", "4", ",labelpad=4,", {22}, ""},
      {"labelpadx", "4", ",labelpadx=4,", {22}, ""},
      {"labelpady", "4", ",labelpady=4,", {23}, ""},
      {"padx", "4.5", ",padx=4,", {22}, ""},
      {"pady", "4", ",pady=4,", {23}, ""},
      {"textsize", "'big'", ",textsize=\"big\",", {25}, ""},
      {"labelopacity", "50", ",labelopacity=50,", {28}, ""},
      {"textopacity", "50", ",textopacity=50,", {28}, ""},
      {"labelangle", "'up'", ",labelangle=\"up\",", {32}, ""},
      {"setcenter", "(10, 20)", ",", {34}, ""},
      {"setcenter", "(10.5, 20)", ",", {34}, ""},
      {"setcenter",
       "'middle'",
       ",",
       {},
       "Keyword \"setcenter\" should be a range pair of integers, floats in a tuple, list or an array."},
      {"showcenter", "'red'", ",showcenter=\"red\",", {36}, ""},
      {"showcenter", "True", ",showcenter,", {35}, ""},
      {"showcenter", "False", ",", {}, ""},
      {"showcenter", "(255, 0, 0)", ",showcenter=\\x0000ff ,", {35}, ""},
      {"showcenter",
       "7",
       ",",
       {},
       "For keyword \"showcenter\": Could not find True/False or valid color. A color should be a list, "
       "tuple, array "
       "of RGB values or a color name string."},
      {"linecaps", "'flat'", ",linecaps=\"flat\",", {40}, ""},
      // A general name the vector table lacks.
      {"hidden", "True", ",", {}, "Do not recognize keyword \"hidden\""},
  };
  return rows;
}

// Checks rows and completeness together, since the vector table has all its rows in one list. The
// loop looks for table names without rows and not the reverse, so the row for "hidden", which
// expects the name to be refused as unknown, does not disturb it.
TEST(KeywordRows, EveryRowOfTheVectorTable) {
  std::set<std::string> covered;
  CheckRows(VectorRows(), true, covered);
  // Uses the set CheckRows() filled, so it must come after that call; with an empty set each name
  // of the table would be reported.
  for (const auto& [key, entry] : Quorbind::VectorKeywordNameMap()) EXPECT_TRUE(covered.count(key)) << key;
}

}  // namespace
