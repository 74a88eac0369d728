#ifndef SLIMMK_REWRITE_CREDIT_FOOTER_H_
#define SLIMMK_REWRITE_CREDIT_FOOTER_H_

namespace slimmk {

class TStringList;
class TimestampSource;

// Appends the seven lines of the credit footer: a rule, then in small print the program with
// its version and home page, and the moment of the conversion as `timestamp` reads it.
void AppendCreditFooter(TStringList& document, const TimestampSource& timestamp);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_CREDIT_FOOTER_H_
