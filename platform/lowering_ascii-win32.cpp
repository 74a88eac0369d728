#include "platform/lowering.h"

// CharLowerBuffA follows the code page, and on a double-byte code page it may treat a second
// byte that looks like an ASCII letter differently from a lone one: the finds make lowered
// copies there.
bool LoweringKeepsAscii() { return false; }
