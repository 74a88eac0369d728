// The short version text ("0.5") that the page's credit lines carry.
#ifndef SLIMMK_STAMPS_VERSION_TEXT_H_
#define SLIMMK_STAMPS_VERSION_TEXT_H_

#include <string>

namespace slimmk {

// Major and minor part of the file version in the version record of the executable at `path`,
// read from disk on every call; "0.0" whenever the record cannot be read.
std::string GetVersionText(const std::string& path);

// The same for the running program's own file, as the page's credit lines carry it.
std::string OwnVersionText();

}  // namespace slimmk

#endif  // SLIMMK_STAMPS_VERSION_TEXT_H_
