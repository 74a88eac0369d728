#ifndef SLIMMK_REWRITE_CREDIT_FOOTER_H_
#define SLIMMK_REWRITE_CREDIT_FOOTER_H_

class TStringList;

// Appends the seven lines of the credit footer: a rule, then in small print the program with
// its version and home page, and the moment of the conversion.
void AppendCreditFooter(TStringList& document);

#endif  // SLIMMK_REWRITE_CREDIT_FOOTER_H_
