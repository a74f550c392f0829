// Message boxes written to standard error and answered with the default button.
#include "platform/user/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/base/Utf.h"

namespace {

// The buttons of each MB_ type in order, so that MB_DEFBUTTONn picks the n-th.
struct stBoxButtons_t {
  int count;
  int ids[3];
};
constexpr stBoxButtons_t kButtons[] = {
    {1, {IDOK, 0, 0}},                  // MB_OK
    {2, {IDOK, IDCANCEL, 0}},           // MB_OKCANCEL
    {3, {IDABORT, IDRETRY, IDIGNORE}},  // MB_ABORTRETRYIGNORE
    {3, {IDYES, IDNO, IDCANCEL}},       // MB_YESNOCANCEL
    {2, {IDYES, IDNO, 0}},              // MB_YESNO
    {2, {IDRETRY, IDCANCEL, 0}},        // MB_RETRYCANCEL
};

int DefaultAnswer(UINT type) {
  UINT kind = type & 0xF;
  if (kind >= sizeof(kButtons) / sizeof(kButtons[0])) kind = 0;
  const stBoxButtons_t& b = kButtons[kind];
  int index = (int)((type >> 8) & 0xF);
  if (index >= b.count) index = 0;
  return b.ids[index];
}

std::mutex g_lastBoxLock;
stMessageBoxRecord_t g_lastBox;

}  // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  if (!caption) caption = "Error";
  if (!text) text = "";
  {
    std::lock_guard<std::mutex> guard(g_lastBoxLock);
    g_lastBox.text = text;
    g_lastBox.caption = caption;
    g_lastBox.type = type;
    g_lastBox.count++;
  }
  std::fprintf(stderr, "[%s]\n%s\n", caption, text);
  std::fflush(stderr);
  return DefaultAnswer(type);
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::string t = Utf::ToUtf8(text), c = Utf::ToUtf8(caption);
  return MessageBoxA(nullptr, t.c_str(), caption ? c.c_str() : nullptr, type);
}

stMessageBoxRecord_t GetLastMessageBoxForTest() {
  std::lock_guard<std::mutex> guard(g_lastBoxLock);
  return g_lastBox;
}
