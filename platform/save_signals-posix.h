// The end of a program that has just saved its page. A signal that would end the program
// (SIGINT, SIGTERM, SIGHUP, ...) and comes once the page is in place has nothing left to
// stop; let through, it would still end the program with 128 + its number, telling the shell
// that the save failed although the target was replaced.
#ifndef SLIMMK_PLATFORM_SAVE_SIGNALS_POSIX_H_
#define SLIMMK_PLATFORM_SAVE_SIGNALS_POSIX_H_

namespace slimmk {

// From now on, a save that has put its page in place keeps those signals held back, from the
// rename on: to the end of the program, where the system drops them, unless
// LetHeldSignalsThrough() comes first. A later save lets them through for its own write, so
// that an interrupt still stops it.
void HoldSignalsOnceSaved();

// Lets the signals held back since a save arrive now (before the program goes on with more
// work): each then does what it would have done.
void LetHeldSignalsThrough();

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_SAVE_SIGNALS_POSIX_H_
