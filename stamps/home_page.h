#ifndef SLIMMK_STAMPS_HOME_PAGE_H_
#define SLIMMK_STAMPS_HOME_PAGE_H_

#include <string_view>

namespace slimmk {

// The program's home-page address, written into the page's credit lines. Fixed when the program
// is built (the SLIMMK_HOME_PAGE_URL cache variable), so a packager can point it elsewhere.
extern const std::string_view HomePageUrl;

}  // namespace slimmk

#endif  // SLIMMK_STAMPS_HOME_PAGE_H_
