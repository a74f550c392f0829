// The entry points through which tests drive the layer: injected input, snapshots, finding
// windows and waiting for quiet; and what benchmarks print of it (the stores a fill chooses). Plain C
// functions of the shared object, reached from Python with ctypes; they add nothing to the module's
// own function table.
// Conventions: coordinates are screen pixels; buttons are 0 left, 1 right, 2 middle; input
// functions answer 1 when the event reached a window and 0 otherwise. Snapshots are 32-bit
// pixels in the order blue, green, red, unused, rows top-down, width * 4 bytes each.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int quor_test_mouse_move(int x, int y);
int quor_test_button_down(int button, int x, int y);
int quor_test_button_up(int button, int x, int y);
int quor_test_click(int button, int x, int y);
int quor_test_double_click(int button, int x, int y);
// delta: +120 per notch away from the user.
int quor_test_wheel(int x, int y, int delta);
int quor_test_key_down(int vk);
int quor_test_key_up(int vk);
// Types UTF-8 text key by key (with Shift where the layout needs it; other characters as
// character packets).
int quor_test_type_text(const char* utf8);
// Presses and releases the left button on a window's close box, and answers once the window's
// thread has handled the click (at once for a window of the caller's own thread).
int quor_test_click_close_box(uintptr_t hwnd);

// Chooses the item that path names in the window's menu bar or system menu, as a person would: the
// window gets the menu messages and then the posted WM_COMMAND (WM_SYSCOMMAND). A path is item
// texts joined by ':' ("File:Save"), without their '&' marks, in any case. Answers 1, or 0 when no
// enabled item has that path.
int quor_test_choose_menu_item(uintptr_t hwnd, const char* utf8_path);
int quor_test_choose_system_menu_item(uintptr_t hwnd, const char* utf8_path);

// Questions (message boxes and file dialogs). An answer given here goes to the question open now,
// or else to the next one asked, in order. Without one, a question on the headless display
// answers by itself (a box with its default button, a file dialog with Cancel) unless questions
// were asked to wait; a waiting question is answered by clicks and keys, or by a later answer.
// button: IDOK 1, IDCANCEL 2, IDABORT 3, IDRETRY 4, IDIGNORE 5, IDYES 6, IDNO 7.
int quor_test_answer_message_box(int button);
// utf8_path null: Cancel. A name without a folder is taken in the folder the dialog shows.
int quor_test_answer_file_dialog(const char* utf8_path);
// Makes questions without an answer wait (1) or answer by themselves (0) on the headless display;
// answers the previous setting.
int quor_test_questions_wait(int wait);
// The toolkit's own questions (its dialogs, a window's input line and button) answer by themselves
// by the same rule, and take no answer given in advance: a test that answers one by injected input
// from another thread says so first (delta 1), so that it waits, and takes that back once it has
// answered or given up (delta -1). Answers how many such answers are coming.
int quor_test_expect_input_answer(int delta);

// Copies a window (with its frame, or only its client area) or the whole screen into buffer when
// capacity is enough, and answers the bytes the picture needs (-1: no such window). width and
// height receive the size.
long long quor_test_snapshot_window(uintptr_t hwnd, int client_only, void* buffer, long long capacity,
                                    int* width, int* height);
long long quor_test_snapshot_desktop(void* buffer, long long capacity, int* width, int* height);

// The topmost top-level window with this exact title, or 0.
uintptr_t quor_test_find_window(const char* utf8_title);
// The shown top-level windows, topmost first: writes up to capacity handles to out and answers how
// many there are. Tests note them to put away the windows a test left shown.
int quor_test_shown_windows(uintptr_t* out, int capacity);
// Hides a top-level window as its owner would (it keeps its state and can be shown again); answers
// 1, or 0 when there is no such window.
int quor_test_hide_window(uintptr_t hwnd);
// Puts the top-level window that holds hwnd above every other window of its kind (a window kept on
// top stays above the others), as a person's click on it would, so that input a test injects at
// its place reaches it; answers 1, or 0 when there is no such window.
int quor_test_bring_to_top(uintptr_t hwnd);
// The screen position of the window's client area (its top-left pixel); answers 1, or 0 (x and y
// untouched) when there is no such window.
int quor_test_client_origin(uintptr_t hwnd, int* x, int* y);
// Waits until every thread owning windows (other than the caller) waits for messages with
// nothing to do, and every pack handed to the packing thread has ended; answers 1, or 0 after
// timeout_ms.
int quor_test_wait_idle(int timeout_ms);
// Large canvases set aside are packed on a thread of their own, a slice at a time. A test that
// needs a pack under way lets `slices` more slices through and then stops that thread before the
// next (-1 lets every slice through again, as without a test); answers 1.
int quor_test_hold_packs(int slices);
// Waits until the packing thread is stopped by quor_test_hold_packs; answers 1, or 0 after timeout_ms.
int quor_test_packs_held(int timeout_ms);
// The packs handed to the packing thread that have not ended yet.
int quor_test_packs_under_way(void);
// An update copies to a window only the parts of its canvas drawn on since the last one. With the
// check on (1), every such copy compares the whole afterwards and stops the process, naming the
// pixel, when one was left behind (a writer that did not note it); 0 turns it off. Answers the
// setting before; it starts as the environment variable QUORLET_CHECK_COPIES says.
int quor_test_check_copies(int on);
// Writes the snapshot files still pending.
int quor_test_flush_snapshots(void);
// The bytes that fonts no drawing context holds keep for drawing, together; budget, when not null,
// receives the most they may keep.
long long quor_test_idle_font_bytes(long long* budget);
// What fills of one colour choose their stores by, as this processor reports it: writes its maker
// (when Intel), features and cache sizes as text ("avx2 erms fsrm; L2 512 KiB a core, L3 32768 KiB")
// into buffer, cut to capacity bytes with the terminating 0; answers the text's whole length.
int quor_test_fill_processor(char* buffer, int capacity);
// The kind of store a fill of `bytes` bytes is written with here: "plain", "256-bit", "fast-string"
// or "streamed".
const char* quor_test_fill_kind(long long bytes);

#ifdef __cplusplus
}
#endif
