#include "desktop-win32/window_base.h"

namespace slimmk {

WindowBase::~WindowBase() {
  if (window_) DestroyWindow(window_);
}

void WindowBase::Create(WNDCLASSA window_class, const char* title, DWORD style, int x, int y,
                        int width, int height, HWND owner) {
  window_class.lpfnWndProc = &WindowBase::WindowProc;
  RegisterClassA(&window_class);
  CreateWindowExA(0, window_class.lpszClassName, title, style, x, y, width, height, owner, nullptr,
                  window_class.hInstance, this);
}

LRESULT WindowBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window_, message, wparam, lparam);
}

LRESULT CALLBACK WindowBase::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    self->window_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WindowBase*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self || self->window_ != hwnd) return DefWindowProcA(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // The object may outlive its window: no message reaches it after this one.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcA(hwnd, message, wparam, lparam);
  }
  return self->HandleMessage(message, wparam, lparam);
}

}  // namespace slimmk
