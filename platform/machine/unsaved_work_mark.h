#pragma once

// The mark of work that no file has (changed sprites or colours), which the host shows: the
// window's title reads "*pixmint" while it is set. The program sets it whenever it may have
// changed; a host does something only when it did.
void ShowUnsavedWork(bool unsaved);
