#ifndef SLIMMK_PLATFORM_CLOCK_H_
#define SLIMMK_PLATFORM_CLOCK_H_

// A reading of the local wall clock.
struct LocalTime {
  int year = 0;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

LocalTime ReadLocalClock();

#endif  // SLIMMK_PLATFORM_CLOCK_H_
