#include "stamps/home_page.h"

const std::string_view HomePageUrl = SLIMMK_HOME_PAGE_URL;
