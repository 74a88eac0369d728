// The one window procedure of the program's own windows: each window is an object whose
// HandleMessage gets the messages of its window.
#ifndef SLIMMK_DESKTOP_WIN32_WINDOW_BASE_H_
#define SLIMMK_DESKTOP_WIN32_WINDOW_BASE_H_

#include <windows.h>

namespace slimmk {

class WindowBase {
 public:
  WindowBase() = default;
  virtual ~WindowBase();
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  HWND Handle() const { return window_; }

 protected:
  // Registers `window_class` (its procedure is set here) and creates a window of it that sends
  // its messages to this object, from its very first one on.
  void Create(WNDCLASSW window_class, const wchar_t* title, DWORD style, int x, int y, int width,
              int height, HWND owner);

  // A message for this window; what it does not handle goes to DefWindowProcW.
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
};

}  // namespace slimmk

#endif  // SLIMMK_DESKTOP_WIN32_WINDOW_BASE_H_
