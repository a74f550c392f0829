// A parent window for standard-control tests on the test's own thread: it records what its
// controls tell it (with the records of WM_DRAWITEM and NM_CUSTOMDRAW copied while they live, and
// the control's position or selection as the parent reads it on the spot), answers custom drawing
// as a test asks, and drives the controls with injected input.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Win32.h"

namespace QuorTest {

struct stNotice_t {
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DRAWITEMSTRUCT item{};  // WM_DRAWITEM
  DWORD stage = 0;        // NM_CUSTOMDRAW
  DWORD_PTR part = 0;     // NM_CUSTOMDRAW item
  RECT partRect{};        // NM_CUSTOMDRAW item
  LRESULT probe = 0;      // WM_H/VSCROLL: the position; WM_COMMAND: LB_/CB_GETCURSEL, at that moment
  UINT code() const { return HIWORD(wParam); }
};

class CControlFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Make(LPCWSTR cls, LPCWSTR text, DWORD style, int x, int y, int width, int height, DWORD exStyle = 0);
  // The notices of one message, in order.
  std::vector<stNotice_t> Of(UINT msg) const;
  // The messages among msgs, in the order they came.
  std::vector<UINT> Sequence(const std::vector<UINT>& msgs) const;
  std::vector<WORD> CommandCodes(HWND control) const;
  std::vector<WORD> ScrollCodes(UINT msg = WM_HSCROLL) const;
  void Forget() { m_notices.clear(); }

  // Input, in client coordinates of w; each pumps the thread's messages afterwards.
  POINT At(HWND w, int x, int y) const;
  void Move(HWND w, int x, int y);
  void Press(HWND w, int x, int y);
  void Release(HWND w, int x, int y);
  void Click(HWND w, int x, int y);
  void DoubleClick(HWND w, int x, int y);
  void Wheel(HWND w, int x, int y, int delta);
  void Key(UINT vk);
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  void Type(const std::wstring& text);
  void Pump();

  HWND m_parent = nullptr;
  // Answers NM_CUSTOMDRAW (0, the default, draws normally).
  std::function<LRESULT(const NMCUSTOMDRAW&)> m_customDraw;
  // Answers any other message of the parent when it gives an answer (after recording it).
  std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> m_answer;
  // Registers name as the toolkit does its control classes: a copy of base with proc as its
  // procedure. Answers base's procedure (null when base is unknown).
  static WNDPROC Superclass(LPCWSTR base, LPCWSTR name, WNDPROC proc);
  // A pixel of a window's client area as it is drawn now.
  static COLORREF PixelAt(HWND w, int x, int y);
  // How many pixels of r (client coordinates of w) are within tolerance of colour, per channel.
  static int CountNear(HWND w, const RECT& r, COLORREF colour, int tolerance = 8);

 private:
  static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  std::vector<stNotice_t> m_notices;
};

}  // namespace QuorTest
