/*
 * Holds the main form's fixed values and builds each file dialog afresh from constants shared
 * between them, with the Japanese texts kept as Shift-JIS bytes.
 */
#include "resources/form1_settings.h"

namespace slimmk {

namespace {

// Labels and patterns alternate between the bars. A trail byte that is a hex digit, such as 0x43
// ("C"), must stay escaped, or the escape before it would absorb it; "t" can stand plain.
const char kFilter[] =
    "HTML File (*.htm;*.html)|*.htm;*.html|"
    "\x91S\x82\xC4\x82\xCC\x83t\x83@\x83\x43\x83\x8B (*.*)|*.*";  // 全てのファイル (*.*)
const char kOpenTitle[] =  // お気に入りファイルを開く
    "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83\x43\x83\x8B\x82\xF0\x8AJ\x82\xAD";
const char kSaveTitle[] =  // お気に入りファイルの保存
    "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83\x43\x83\x8B\x82\xCC\x95\xDB\x91\xB6";
const char kFontName[] = "\x82l\x82r \x82o\x83S\x83V\x83\x62\x83N";  // ＭＳ Ｐゴシック

}  // namespace

const FormDescription& Form1Description() {
  // Built once on the first call; callers share this one object.
  static const FormDescription form{258, 113, 120, 45, kApplicationTitle, kFontName, -12};
  return form;
}

TOpenDialog MakeOpenDialog1() {
  TOpenDialog dialog;
  dialog.Title = kOpenTitle;
  dialog.Filter = kFilter;
  dialog.DefaultExt = "htm";
  dialog.Options = ofHideReadOnly | ofEnableSizing;
  dialog.FilterIndex = 1;
  return dialog;
}

TSaveDialog MakeSaveDialog1() {
  TSaveDialog dialog;
  dialog.Title = kSaveTitle;
  dialog.Filter = kFilter;
  dialog.DefaultExt = "htm";
  dialog.Options = ofOverwritePrompt | ofHideReadOnly;
  dialog.FilterIndex = 1;
  return dialog;
}

}  // namespace slimmk
