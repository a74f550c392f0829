// The number and text input dialogs of a window's dialog object: a prompt, one edit box named
// "EditBox1", a hint row and Ok (and Cancel) buttons, run until an entry is accepted.
// Invariants:
// - A dialog left without Ok or Return (Cancel, a close from outside, since it draws no close box of
//   its own, or its window closing) is canceled, and answers the default; the text is read before
//   the builder goes.
// - An integer entry outside the int range is no number: the dialog asks again.
// - Where nobody can answer, a dialog answers its default (Ok on the start text) when its range
//   takes it, else Cancel; a number dialog with neither ends as when closed, canceled.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/DialogBuilder.h"
#include "engine/CEngineHost.h"
#include "options/KwFactories.h"
#include "window/WinDialog.h"
#include "window/Window.h"

namespace Quor {

namespace {

constexpr int kKeyOk = 0, kKeyCancel = 1;
constexpr int kIconEnterData = 1;
constexpr char kEditName[] = "EditBox1";
constexpr char kCancelHint[] = " Press Cancel button to abort.";

// A whole number from the dialog's pending option text.
bool OptionNumber(CWindow* window, const char* name, double& out) {
  bool found = false;
  CString text = window->OptionString(name, &found);
  if (!found) return false;
  // A truth value reaches the option text as T or F; as a number it is 1 or 0, not the 0 that
  // atof would make of either letter.
  const char* value = text.GetText();
  if (((value[0] | 0x20) == 't' || (value[0] | 0x20) == 'f') && value[1] == 0)
    out = (value[0] | 0x20) == 't' ? 1.0 : 0.0;
  else
    out = std::atof(value);
  return true;
}

// A number default as the text a text dialog starts with: the digits a person would type.
bool DefaultAsText(const stKwTable_t& table, std::string& out) {
  char digits[64];
  if (const kwType::ckw* e = table.Get(kwId::Default)) {
    std::snprintf(digits, sizeof(digits), "%d", e->Get<int32_t>());
  } else if (const kwType::ckw* f = table.Get(kwId::DefaultFloat)) {
    std::snprintf(digits, sizeof(digits), "%.8g", (double)f->Get<float>());
  } else {
    return false;
  }
  out = digits;
  return true;
}

void StartFromTemplate(CDialogBuilder& builder, CWindow* window) {
  CEngineHost* host = window ? window->GetEngineHost() : nullptr;
  if (host) builder.CopyLookFrom(*host->GetDialogLayout());
}

// The hint row, Ok and (unless refused) Cancel, then the layout and the controls.
bool FinishDialog(CDialogBuilder& builder, const char* hint, bool noCancel) {
  std::string text = hint;
  if (!noCancel) text += kCancelHint;
  builder.AddTextLine(3, text.c_str(), 2);
  builder.AddButton(kKeyOk, nullptr);
  if (!noCancel) builder.AddButton(kKeyCancel, nullptr);
  if (!builder.Layout()) return false;
  return builder.CreateControls(nullptr, true);
}

enum class eEntry { kAccepted, kLeft, kAskAgain };

// One answer of a number dialog: accepted, left (cancel, close), or to be asked again.
eEntry ReadNumberAnswer(CDialogBuilder& builder, CWindow* window, bool noCancel, bool (*valid)(const char*),
                        std::string& text) {
  const char* t = builder.GetEditText(kEditName);
  text = t ? t : "";
  // An Ok or Return given wins over a close of the owner seen with it.
  if (builder.ButtonPressed(kKeyCancel) || builder.dialogClosed ||
      (!builder.answerGiven && window->WindowClosing()))
    return eEntry::kLeft;
  if (!text.empty() && valid(text.c_str())) return eEntry::kAccepted;
  // Ok on an empty entry while Cancel is offered gives up like Cancel does, but is no cancel.
  if (text.empty() && !noCancel) return eEntry::kAccepted;
  return eEntry::kAskAgain;
}

// Where nobody can answer: Ok on the default standing in the box; without a default the box takes,
// Cancel; and a dialog that has neither ends as when closed.
int UnattendedKey(bool hasDefault, bool noCancel) {
  if (hasDefault) return kKeyOk;
  return noCancel ? CDialogBuilder::kClosed : kKeyCancel;
}

bool AnyReal(const char*) { return true; }

bool IntegerText(const char* text) {
  int value = 0;
  return CWinDialog::ParseInteger(text, value);
}

void AskForANumber(CWindow* window) {
  MessageBoxA(window->GetWindowHandle(), "Please Enter a valid number and then press RETURN to continue.",
              "Get Integer", MB_ICONINFORMATION);
}

// What a number dialog asks with: its edit box kind (1 integer, 2 real), the starting text, the
// range and default the box checks against, and the test an accepted entry must pass.
struct stNumberAsk_t {
  const char* prompt;
  int editKind;
  const char* start;
  bool hasMin, hasMax, hasDefault;
  double minValue, maxValue, defaultValue;
  bool noCancel;
  bool (*valid)(const char*);
};

// Shows a number dialog and asks again until an entry passes or the dialog is left. False when it
// could not be shown; else text holds the last entry and canceled whether the dialog was left.
bool AskNumber(CWinDialog& dialog, CWindow* window, const kwType::ckw& options, const stNumberAsk_t& ask,
               std::string& text, bool& canceled) {
  CDialogBuilder builder;
  StartFromTemplate(builder, window);
  dialog.BeginDialog(builder, ask.prompt && ask.prompt[0] ? ask.prompt : "Enter a number", options,
                     kIconEnterData);
  builder.AddEditBox(ask.editKind, kEditName, ask.start, &options);
  if (stDialogItem_t* box = builder.FindEditBox(kEditName)) {
    if (ask.hasMin) box->SetMin(ask.minValue, true);
    if (ask.hasMax) box->SetMax(ask.maxValue, true);
    if (ask.hasDefault) box->SetDefault(ask.defaultValue);
    box->SetNoCancel(ask.noCancel);
  }
  if (!FinishDialog(builder, "Enter value then press Enter or OK button.", ask.noCancel)) return false;
  // A default outside the box's own range is one its Ok would refuse: no answer to take alone.
  bool defaultTaken = ask.hasDefault && (!ask.hasMin || ask.defaultValue >= ask.minValue) &&
                      (!ask.hasMax || ask.defaultValue <= ask.maxValue);
  builder.unattendedKey = UnattendedKey(defaultTaken, ask.noCancel);
  for (;;) {
    // A dialog window gone before the wait (nobody can answer it any more) ends as a close.
    if (!builder.WaitforButton()) {
      canceled = true;
      return true;
    }
    eEntry e = ReadNumberAnswer(builder, window, ask.noCancel, ask.valid, text);
    if (e == eEntry::kLeft) canceled = true;
    if (e != eEntry::kAskAgain) return true;
    // The press that brought this entry is spent before the box shows: one made while the box
    // is up or as it closes is the next answer, not cleared with it.
    builder.ClearPresses();
    AskForANumber(window);
  }
}

}  // namespace

bool CWinDialog::ParseInteger(const char* text, int& out) {
  if (!text || !text[0]) return false;
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  out = (int)value;
  return true;
}

double CWinDialog::GetFloat(const char* prompt, bool* canceled, const kwType::ckw& options) {
  (void)options;  // this dialog's options come from the window's pending option text
  bool ignored = false;
  if (!canceled) canceled = &ignored;
  *canceled = false;
  if (!Usable()) return 0.0;
  double minValue = 0, maxValue = 0, defaultValue = 0;
  bool hasMin = OptionNumber(window, "MinValue", minValue);
  bool hasMax = OptionNumber(window, "MaxValue", maxValue);
  bool hasDefault = OptionNumber(window, "Default", defaultValue);
  bool noCancel = window->OptionBool("NoCancel", false);

  stKwList_t<10> list;
  list.Add(kw::DialogName("Get Float Dialog"));
  if (hasMin) list.Add(kw::MinValue(minValue));
  if (hasMax) list.Add(kw::MaxValue(maxValue));
  if (hasDefault) list.Add(kw::Default(defaultValue));
  char start[64] = "";
  if (hasDefault) std::snprintf(start, sizeof(start), "%.8g", defaultValue);
  stNumberAsk_t ask{prompt,   2,        start,        hasMin,   hasMax, hasDefault,
                    minValue, maxValue, defaultValue, noCancel, AnyReal};
  std::string text;
  if (!AskNumber(*this, window, list.Head(), ask, text, *canceled)) {
    *canceled = true;
    return hasDefault ? defaultValue : 0.0;
  }
  if (!text.empty() && !*canceled) return std::atof(text.c_str());
  return hasDefault ? defaultValue : 0.0;
}

int CWinDialog::GetInteger(const char* prompt, bool* canceled, const kwType::ckw& options) {
  bool ignored = false;
  if (!canceled) canceled = &ignored;
  *canceled = false;
  if (!Usable()) return 0;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  auto intOf = [&](int intId, int realId, int& out) {
    if (const kwType::ckw* e = table.Get(intId)) {
      out = e->Get<int32_t>();
      return true;
    }
    if (const kwType::ckw* e = table.Get(realId)) {
      out = TruncateToInt(e->Get<float>());
      return true;
    }
    return false;
  };
  int defaultValue = 0, minValue = 0, maxValue = 0;
  bool hasDefault = intOf(kwId::Default, kwId::DefaultFloat, defaultValue);
  bool hasMin = intOf(kwId::MinValue, kwId::MinValueFloat, minValue);
  bool hasMax = intOf(kwId::MaxValue, kwId::MaxValueFloat, maxValue);
  // A range gives both ends and wins over the single ones.
  if (const kwType::ckw* e = table.Get(kwId::Range)) {
    stKwIntPair_t r = e->Get<stKwIntPair_t>();
    minValue = r.x;
    maxValue = r.y;
    hasMin = hasMax = true;
  } else if (const kwType::ckw* e = table.Get(kwId::RangeFloat)) {
    stKwFloatPair_t r = e->Get<stKwFloatPair_t>();
    minValue = TruncateToInt(r.x);
    maxValue = TruncateToInt(r.y);
    hasMin = hasMax = true;
  }
  const kwType::ckw* noCancelEntry = table.Get(kwId::NoCancel);
  bool noCancel = noCancelEntry && noCancelEntry->Get<bool>();

  // The caller's options come before the range the dialog adds, so its Title reaches the frame;
  // the single ends are taken by the scan after the range the caller gave.
  stKwList_t<10> list;
  list.Add(kw::DialogName("Get Integer Dialog"));
  if (options.id >= 0) list.Add(options);
  if (hasMin) list.Add(kw::MinValue(minValue));
  if (hasMax) list.Add(kw::MaxValue(maxValue));
  if (hasDefault) list.Add(kw::Default(defaultValue));
  char start[32] = "";
  if (hasDefault) std::snprintf(start, sizeof(start), "%d", defaultValue);
  stNumberAsk_t ask{prompt,
                    1,
                    start,
                    hasMin,
                    hasMax,
                    hasDefault,
                    (double)minValue,
                    (double)maxValue,
                    (double)defaultValue,
                    noCancel,
                    IntegerText};
  std::string text;
  if (!AskNumber(*this, window, list.Head(), ask, text, *canceled)) {
    *canceled = true;
    return hasDefault ? defaultValue : 0;
  }
  int value = 0;
  if (!*canceled && ParseInteger(text.c_str(), value)) return value;
  return hasDefault ? defaultValue : 0;
}

CString& CWinDialog::GetString(CString& out, const char* prompt, bool* canceled, const kwType::ckw& options) {
  bool ignored = false;
  if (!canceled) canceled = &ignored;
  *canceled = false;
  out.Assign("");
  if (!Usable()) return out;
  stKwTable_t table;
  kwType::BuildKwTable(&options, &table);
  const kwType::ckw* defaultEntry = table.Get(kwId::DefaultText);
  const char* defaultText = defaultEntry ? defaultEntry->Get<const char*>() : nullptr;
  // A number (or truth value) given as the default starts the box with its digits.
  std::string numberText;
  if (!defaultText && DefaultAsText(table, numberText)) defaultText = numberText.c_str();
  const kwType::ckw* noCancelEntry = table.Get(kwId::NoCancel);
  bool noCancel = noCancelEntry && noCancelEntry->Get<bool>();

  stKwList_t<5> list;
  list.Add(kw::DialogName("Get String Dialog"));
  if (options.id >= 0) list.Add(options);
  CDialogBuilder builder;
  StartFromTemplate(builder, window);
  BeginDialog(builder, prompt && prompt[0] ? prompt : "Enter a String", list.Head(), kIconEnterData);
  stKwList_t<3> boxOptions;
  boxOptions.Add(kw::Option167(true)).Add(kw::Center(true));
  builder.AddEditBox(0, kEditName, defaultText ? defaultText : "", &boxOptions.Head());
  if (stDialogItem_t* box = builder.FindEditBox(kEditName)) box->SetNoCancel(false);
  if (!FinishDialog(builder, "Enter Text then press Enter or OK button.", noCancel)) {
    *canceled = true;
    return out;
  }
  // Ok, like Return, refuses an empty box: only a text standing in it is an answer to take alone.
  builder.unattendedKey = UnattendedKey(defaultText && defaultText[0], noCancel);
  builder.WaitforButton();
  const char* text = builder.GetEditText(kEditName);
  *canceled = builder.ButtonPressed(kKeyCancel) || builder.dialogClosed ||
              (!builder.returnPressed && builder.resultKey != kKeyOk);
  if (!*canceled && text) out.Assign(text);
  return out;
}

}  // namespace Quor
