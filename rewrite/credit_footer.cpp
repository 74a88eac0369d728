#include "rewrite/credit_footer.h"

#include "rewrite/line_list.h"
#include "stamps/home_page.h"
#include "stamps/timestamp.h"
#include "stamps/version_text.h"

namespace slimmk {

void AppendCreditFooter(TStringList& document, const TimestampSource& timestamp) {
  document.Add("");
  document.Add("<HR>");
  document.Add("<FONT SIZE=\"2\">");
  // Read afresh rather than handed down from the header: the record on disk is the authority.
  document.Add("Reduced by <A HREF=\"" + std::string(HomePageUrl) + "\">Slimmark v" +
               OwnVersionText() + "</A>");
  document.Add("<BR>");
  document.Add(timestamp.TimestampText());
  document.Add("</FONT>");
}

}  // namespace slimmk
