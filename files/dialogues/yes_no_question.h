#pragma once

// Waits for the answer to a yes/no question: a key read without echo, y or n in either case, and
// Esc as n when escapeAnswersNo is set. Other keys are dropped, each with the console beep when
// beepOnOtherKeys is set. Gives 'y' or 'n'.
char askYesNo(bool beepOnOtherKeys, bool escapeAnswersNo = false);
