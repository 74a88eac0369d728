/*
 * Ties a window handle to a C++ object: Create hands the object over as the creation parameter,
 * and WindowProc keeps it in the window's user data to route later messages to HandleMessage.
 */
#include "desktop-win32/window_base.h"

namespace slimmk {

WindowBase::~WindowBase() {
  // Messages sent during this call reach the base HandleMessage, since the derived part is already
  // gone.
  if (window_) DestroyWindow(window_);
}

void WindowBase::Create(WNDCLASSW window_class, const wchar_t* title, DWORD style, int x, int y,
                        int width, int height, HWND owner) {
  window_class.lpfnWndProc = &WindowBase::WindowProc;
  RegisterClassW(&window_class);
  CreateWindowExW(0, window_class.lpszClassName, title, style, x, y, width, height, owner, nullptr,
                  window_class.hInstance, this);
}

LRESULT WindowBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window_, message, wparam, lparam);
}

LRESULT CALLBACK WindowBase::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // WM_GETMINMAXINFO can arrive before WM_NCCREATE, while the user data is still zero.
  if (!self || self->window_ != hwnd) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // The object may outlive its window: no message reaches it after this one.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    // Keeps the destructor from destroying the window again; overrides of HandleMessage never see
    // WM_NCDESTROY.
    self->window_ = nullptr;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  return self->HandleMessage(message, wparam, lparam);
}

}  // namespace slimmk
