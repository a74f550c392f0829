// The test GUI thread and the message log.
#include "GuiThread.h"

#include <algorithm>

namespace QuorTest {
namespace {

constexpr UINT kRunMessage = WM_APP + 1;
constexpr UINT kPostMessage = WM_APP + 2;

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kRunMessage) return (*(std::function<LRESULT()>*)lParam)();
  if (msg == kPostMessage) {
    std::unique_ptr<std::function<void()>> fn((std::function<void()>*)lParam);
    (*fn)();
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

CGuiThread::CGuiThread() {
  m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  m_thread = CreateThread(nullptr, 0, Main, this, 0, &m_id);
  WaitForSingleObject(m_ready, 10000);
}

CGuiThread::~CGuiThread() {
  if (m_control) PostMessageW(m_control, WM_CLOSE, 0, 0);
  WaitForSingleObject(m_thread, 10000);
  CloseHandle(m_thread);
  CloseHandle(m_ready);
}

DWORD WINAPI CGuiThread::Main(LPVOID p) {
  auto* self = static_cast<CGuiThread*>(p);
  WNDCLASSW wc{};
  wc.lpfnWndProc = ControlProc;
  wc.lpszClassName = L"QuorTestControl";
  RegisterClassW(&wc);
  self->m_control = CreateWindowExW(0, L"QuorTestControl", L"control", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    nullptr, nullptr);
  SetEvent(self->m_ready);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    HACCEL accel = self->accelerators.load();
    if (accel && TranslateAcceleratorW(m.hwnd, accel, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return (DWORD)m.wParam;
}

LRESULT CGuiThread::Run(std::function<LRESULT()> fn) {
  return SendMessageW(m_control, kRunMessage, 0, (LPARAM)&fn);
}

void CGuiThread::Post(std::function<void()> fn) {
  PostMessageW(m_control, kPostMessage, 0, (LPARAM) new std::function<void()>(std::move(fn)));
}

void CMessageLog::Clear() {
  std::lock_guard lock(m_lock);
  m_messages.clear();
  m_answer = nullptr;
}

void CMessageLog::SetAnswer(Answer answer) {
  std::lock_guard lock(m_lock);
  m_answer = std::move(answer);
}

CMessageLog::Answer CMessageLog::GetAnswer() {
  std::lock_guard lock(m_lock);
  return m_answer;
}

void CMessageLog::ClearMessages() {
  std::lock_guard lock(m_lock);
  m_messages.clear();
}

void CMessageLog::Add(const stLogged_t& m) {
  std::lock_guard lock(m_lock);
  m_messages.push_back(m);
}

std::vector<stLogged_t> CMessageLog::All() {
  std::lock_guard lock(m_lock);
  return m_messages;
}

std::vector<UINT> CMessageLog::Of(HWND hwnd, const std::vector<UINT>& interesting) {
  std::vector<UINT> out;
  for (const stLogged_t& m : All())
    if (m.hwnd == hwnd && std::find(interesting.begin(), interesting.end(), m.msg) != interesting.end())
      out.push_back(m.msg);
  return out;
}

int CMessageLog::Count(HWND hwnd, UINT msg) {
  int n = 0;
  for (const stLogged_t& m : All())
    if (m.hwnd == hwnd && m.msg == msg) n++;
  return n;
}

CMessageLog& Log() {
  static CMessageLog* log = new CMessageLog;
  return *log;
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().Add(stLogged_t{hwnd, msg, wParam, lParam, GetCurrentThreadId()});
  if (CMessageLog::Answer answer = Log().GetAnswer())
    if (std::optional<LRESULT> r = answer(hwnd, msg, wParam, lParam)) return *r;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const wchar_t* RecordingClass(const wchar_t* name, UINT style) {
  WNDCLASSW wc{};
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  return name;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  MSG m;
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    if (!done()) Sleep(1);
  }
  return true;
}

}  // namespace QuorTest
