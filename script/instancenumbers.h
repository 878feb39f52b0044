// The process-wide list of script file instance numbers (FileID). A script
// file takes the smallest positive number that no live one holds, so the
// upper 16 bits of an ActionID say which open file defines the action.
// Script files live on the controller's thread; the list has no lock.
#pragma once

// The number taken, or 0 when all of 1 to 0xFFFF are held.
unsigned short TakeInstanceNumber();
// Gives a number back; 0 and numbers not held are ignored.
void ReleaseInstanceNumber(unsigned short number);
