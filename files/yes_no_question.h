#pragma once

// Waits for the answer to a yes/no question of a file dialogue: a key read without echo, y or n
// in either case. Other keys are dropped, each with the console beep when beepOnOtherKeys is set.
// Gives 'y' or 'n'.
char askYesNo(bool beepOnOtherKeys);
