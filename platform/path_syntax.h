// What separates the parts of a path on this system, for the rules that take a path apart.
#ifndef SLIMMK_PLATFORM_PATH_SYNTAX_H_
#define SLIMMK_PLATFORM_PATH_SYNTAX_H_

struct PathSyntax {
  char separator;                       // '\\' on Windows, '/' on POSIX
  char drive_delimiter;                 // ':' on Windows, '\0' where there are no drives
  bool (*is_lead_byte)(unsigned char);  // first byte of a double-byte character
};

// The syntax of the system the program runs on.
const PathSyntax& NativePathSyntax();

#endif  // SLIMMK_PLATFORM_PATH_SYNTAX_H_
