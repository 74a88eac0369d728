// slimmk: the favorites reducer on a terminal. Its questions go to the error stream and are
// answered on standard input.
#include <clocale>
#include <cstdio>
#include <new>

#include "app/form1.h"
#include "app/terminal_ui.h"
#include "platform/exceptions.h"
#include "stamps/timestamp.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  RefreshTimestampSeparators();

  TerminalUi ui(stdin, stderr);
  TForm1 form(ui);
  form.FormCreate();
  try {
    form.FormShow(argc > 1 ? argv[1] : "");
  } catch (const Exception& error) {
    ui.ShowErrorBox(error);
    return 1;
  } catch (const std::bad_alloc&) {
    ui.ShowErrorBox(EOutOfMemory());
    return 1;
  }
  return 0;
}
