#pragma once

// The mark of work that no file has (changed sprites or colours), which the host shows: the
// window's title reads "*pixmint" while there is such work, and "*pixmint (no recovery copy)"
// while no recovery copy holds it either. The program sets it whenever it may have changed; a
// host does something only when it did.
enum class UnsavedWork { none, copied, uncopied };
void ShowUnsavedWork(UnsavedWork work);

// The program's last chance to keep its work, for a host that must end the process where no
// exception can reach the program (the display lost inside the window system's library, which
// does not return). The handler writes what it can and says on standard error what became of
// the work; the host then ends the process. Until the program installs one there is nothing to
// keep.
using LastChanceHandler = void (*)(const char* cause);
void SetLastChanceHandler(LastChanceHandler handler);
// Runs the handler once; a second call (from inside the first, say) does nothing.
void TakeLastChance(const char* cause);
