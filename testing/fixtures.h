// Test support shared by the tests of the document stages, the flow and the programs.
#ifndef SLIMMK_TESTING_FIXTURES_H_
#define SLIMMK_TESTING_FIXTURES_H_

#include <string>
#include <vector>

#include "stamps/timestamp.h"

namespace slimmk {

// The lines joined as a file of the export's kind: CR LF after every line.
std::string Crlf(const std::vector<std::string>& lines);

// A small export of Internet Explorer's layout: a folder, named in Shift-JIS, holding a link.
const std::string& SmallExport();

// The page the small export gives, with `timestamp_line` as the footer's time stamp.
std::string SmallExportPage(bool new_window, const std::string& timestamp_line);

// A page with its time stamp line, when that line has the stamp's form, replaced by
// kMaskedTimestamp: for pages made at an unknown moment.
inline constexpr char kMaskedTimestamp[] = "Last Modified: yyyy/mm/dd hh:nn:ss";
std::string MaskTimestamp(const std::string& page);

// A page as it is when the links keep their window: without a single TARGET attribute.
std::string WithoutTargets(std::string page);

// A clock that reads 2000-01-02 03:04:05.999, with the separators "/" and ":", so that a
// page's time stamp line is "Last Modified: 2000/01/02 03:04:05".
TimestampSource FixedTimestamp();

}  // namespace slimmk

#endif  // SLIMMK_TESTING_FIXTURES_H_
